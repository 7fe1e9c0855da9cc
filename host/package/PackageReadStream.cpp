#include "host/package/PackageReadStream.h"

#include <algorithm>
#include <limits>
#include <vector>

#include "platform/com/XDException.h"
#include "platform/com/Stream.h"

CPackageReadStream::~CPackageReadStream()
{
    // Closing a piece uses the shared archive, so the destructor takes its lock too.
    std::lock_guard lock(archive_->Mutex());
    CloseFileLocked();
}

// Callers hold the archive's lock; clearing file_ makes the next read open the next piece afresh.
void CPackageReadStream::CloseFileLocked()
{
    if (file_)
        zip_fclose(file_);
    file_ = nullptr;
}

HRESULT CPackageReadStream::ReadLocked(std::uint8_t* buffer, ULONG size, ULONG* read)
{
    ULONG done = 0;
    // Fills the buffer across piece boundaries and stops short of size only once the last piece
    // has ended, so a short count means the part is done.
    while (done < size && piece_ < entry_.pieces.size()) {
        const PackagePiece& piece = entry_.pieces[piece_];
        if (!file_) {
            // Each piece is opened only when needed, after the previous one was closed, and its
            // own count restarts at zero.
            file_ = zip_fopen_index(archive_->Zip(), piece.index, 0);
            if (!file_) {
                const std::string why = zip_error_strerror(zip_get_error(archive_->Zip()));
                return archive_->Diagnostics().Record(HRESULT_FROM_WIN32(ERROR_INVALID_DATA), entry_.name, "cannot be read: " + why);
            }
            pieceRead_ = 0;
        }
        // Ask for one byte more than the piece declares, so that a lying directory shows.
        const std::uint64_t room = piece.size - std::min(piece.size, pieceRead_) + 1;
        // For a piece of 100 bytes with 100 already read, room is 1: a sound piece then yields 0
        // and closes, while one byte more trips the check below.
        const zip_int64_t n = zip_fread(file_, buffer + done, std::min<std::uint64_t>(size - done, room));
        if (n < 0) {
            const std::string why = zip_error_strerror(zip_file_get_error(file_));
            return archive_->Diagnostics().Record(HRESULT_FROM_WIN32(ERROR_INVALID_DATA), entry_.name, "damaged: " + why);
        }
        pieceRead_ += static_cast<std::uint64_t>(n);
        if (pieceRead_ > piece.size)
            return archive_->Diagnostics().Record(HRESULT_FROM_WIN32(ERROR_INVALID_DATA), entry_.name,
                                                  "inflates past the size its ZIP directory declares");
        // zip_fread gives 0 at the end of a piece; only then is the count compared with the
        // declared size, and the next piece is taken in the same pass of the loop.
        if (n == 0) {
            if (pieceRead_ != piece.size)
                return archive_->Diagnostics().Record(HRESULT_FROM_WIN32(ERROR_INVALID_DATA), entry_.name,
                                                      "ends before the size its ZIP directory declares");
            CloseFileLocked();
            ++piece_;
        }
        if (key_)
            ApplyFontObfuscation(*key_, position_, buffer + done, static_cast<std::size_t>(n));
        done += static_cast<ULONG>(n);
        position_ += static_cast<std::uint64_t>(n);
    }
    *read = done;
    return S_OK;
}

HRESULT CPackageReadStream::ReadBytes(void* buffer, ULONG size, ULONG* read, BOOL* endOfFile)
{
    // A null buffer is allowed only for an empty read.
    if (!buffer && size)
        return E_POINTER;
    ULONG got = 0;
    HRESULT hr;
    {
        std::lock_guard lock(archive_->Mutex());
        // On failure got stays 0, so *read reports nothing even if some bytes reached the buffer.
        hr = GuardResult([&] { return ReadLocked(static_cast<std::uint8_t*>(buffer), size, &got); });
    }
    if (read)
        *read = got;
    // End of file is reported only after a successful read, once every piece is done or the
    // declared size is reached.
    if (endOfFile)
        *endOfFile = SUCCEEDED(hr) && (piece_ >= entry_.pieces.size() || position_ >= entry_.size);
    return hr;
}

HRESULT CPackageReadStream::Seek(std::int64_t distance, std::uint32_t origin, std::uint64_t* newPosition)
{
    // An unknown origin gives base -1, which the check below rejects.
    const std::int64_t base = origin == STREAM_SEEK_SET   ? 0
                              : origin == STREAM_SEEK_CUR ? static_cast<std::int64_t>(position_)
                              : origin == STREAM_SEEK_END ? static_cast<std::int64_t>(entry_.size)
                                                          : -1;
    // Checked without forming the sum, which could overflow.
    if (base < 0 || distance < -base || (distance > 0 && base > std::numeric_limits<std::int64_t>::max() - distance))
        return E_INVALIDARG;
    const std::uint64_t target = static_cast<std::uint64_t>(base + distance);
    std::lock_guard lock(archive_->Mutex());
    const HRESULT hr = GuardResult([&] {
        // Inflated bytes cannot be rewound, so a target behind the position restarts from the
        // first piece.
        if (target < position_) {
            CloseFileLocked();
            piece_ = 0;
            position_ = 0;
        }
        // Skipped bytes are inflated into a 64 KiB scratch buffer and dropped, each read asking
        // for no more than remains to the target.
        std::vector<std::uint8_t> scratch(65536);
        // A target past the end stops once the last piece is done, and *newPosition then gives the
        // real end rather than the target.
        while (position_ < target && piece_ < entry_.pieces.size()) {
            ULONG got = 0;
            // A failed read throws here and GuardResult turns it into hr, leaving position_ where
            // the failure stopped it.
            ThrowIfFailed(ReadLocked(scratch.data(), static_cast<ULONG>(std::min<std::uint64_t>(scratch.size(), target - position_)), &got));
            if (got == 0 && piece_ >= entry_.pieces.size())
                break;
        }
        return S_OK;
    });
    if (newPosition)
        *newPosition = position_;
    return hr;
}
