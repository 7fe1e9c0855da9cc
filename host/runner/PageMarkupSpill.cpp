/*
 * Moves a page's markup out to one shared, nameless temporary file and back. Stow appends the
 * page's stream at end_, returns its offset and size as a Slot, then gives the page an empty write
 * stream. Restore seeks to a Slot and writes those bytes back into the page. The file is made on
 * the first Stow, so a Restore before any Stow fails.
 */
#include "host/runner/PageMarkupSpill.h"

#include <algorithm>
#include <string>
#include <unistd.h>

#include "platform/com/ComPtr.h"
#include "platform/desktop/TempFile.h"

namespace {

constexpr std::size_t kChunk = 65536;

// Closes a write stream however the writing ends: the page is complete only then.
struct StreamClose {
    IPrintWriteStream* stream;
    ~StreamClose() { stream->Close(); }
};

} // namespace

HRESULT CPageMarkupSpill::Stow(IFixedPage* page, Slot* slot)
{
    if (!page || !slot)
        return E_POINTER;
    if (!file_) {
        std::string path;
        // The file is created on the first Stow only; later calls append to it.
        if (FAILED(GetTempFileNameW(GetTempPathW(), "xpschain-held-", &path)))
            return E_FAIL;
        file_.reset(std::fopen(path.c_str(), "w+b"));
        // Nameless from now on: the file goes with the process, however it ends.
        unlink(path.c_str());
        if (!file_)
            return E_FAIL;
    }
    ComPtr<IPrintReadStream> stream;
    HRESULT hr = page->GetStream(stream.Put());
    if (FAILED(hr))
        return hr;
    // Seeking to end_ each time matters because a Restore in between leaves the position inside an
    // earlier slot.
    if (std::fseek(file_.get(), static_cast<long>(end_), SEEK_SET) != 0)
        return E_FAIL;
    char buffer[kChunk];
    Slot written{end_, 0};
    for (BOOL atEnd = 0; !atEnd;) {
        ULONG read = 0;
        hr = stream->ReadBytes(buffer, sizeof buffer, &read, &atEnd);
        if (FAILED(hr))
            return hr;
        if (read == 0)
            break;
        if (std::fwrite(buffer, 1, read, file_.get()) != read)
            return E_FAIL;
        written.size += read;
    }
    // A write stream closed at once with nothing written: the page holds none of its markup until
    // Restore.
    ComPtr<IPrintWriteStream> empty;
    hr = page->GetWriteStream(empty.Put());
    if (FAILED(hr))
        return hr;
    empty->Close();
    // end_ moves only on success, so bytes of a failed Stow past end_ are written over by the
    // next.
    end_ += written.size;
    *slot = written;
    return S_OK;
}

HRESULT CPageMarkupSpill::Restore(IFixedPage* page, const Slot& slot)
{
    if (!page)
        return E_POINTER;
    // fflush puts bytes still buffered by Stow into the file before they are read back.
    if (!file_ || std::fflush(file_.get()) != 0 || std::fseek(file_.get(), static_cast<long>(slot.offset), SEEK_SET) != 0)
        return E_FAIL;
    ComPtr<IPrintWriteStream> stream;
    HRESULT hr = page->GetWriteStream(stream.Put());
    if (FAILED(hr))
        return hr;
    // The stream is closed on every return from here on, failures included.
    const StreamClose close{stream.Get()};
    char buffer[kChunk];
    for (std::uint64_t left = slot.size; left > 0;) {
        const std::size_t want = static_cast<std::size_t>(std::min<std::uint64_t>(left, sizeof buffer));
        if (std::fread(buffer, 1, want, file_.get()) != want)
            return E_FAIL;
        ULONG taken = 0;
        hr = stream->WriteBytes(buffer, static_cast<ULONG>(want), &taken);
        if (FAILED(hr))
            return hr;
        left -= want;
    }
    return S_OK;
}
