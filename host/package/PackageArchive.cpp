/*
 * Opens a package's ZIP with libzip and indexes every entry as a part, joining interleaved pieces
 * and refusing oversized, escaping, duplicate or broken ones. It then reads the content types and
 * hands out readers of part bytes. Open must complete before any Find or stream. Plain readers are
 * CPackageReadStream objects that share the archive, while shared resources and read-ahead pages
 * are served from memory. ReserveReadAhead and ReleaseReadAhead keep a lock-free count of bytes
 * held ahead of their readers.
 */
#include "host/package/PackageArchive.h"

#include <algorithm>

#include "platform/com/XDException.h"
#include "host/package/MemoryReadStream.h"
#include "host/package/PackageReadStream.h"
#include "host/package/PartName.h"
#include "host/package/RepeatedZipEntry.h"
#include "platform/com/ComPtr.h"

namespace {

// Fills *error when one is given and returns the same invalid-data code, so callers can return it
// directly.
HRESULT Refuse(PackageError* error, std::string part, std::string message)
{
    if (error)
        *error = PackageError{HRESULT_FROM_WIN32(ERROR_INVALID_DATA), std::move(part), std::move(message)};
    return HRESULT_FROM_WIN32(ERROR_INVALID_DATA);
}

// One interleaved piece before sorting: its position within the part and whether its name marked
// it as the last piece.
struct PieceSlot {
    unsigned index;
    bool last;
    PackagePiece piece;
};

// Refuses a part that inflates past the limit. A part made of interleaved pieces is judged whole,
// since each piece alone may look harmless.
HRESULT CheckSize(PackageError* error, const std::string& part, std::uint64_t size)
{
    // The message rounds down to whole MiB, so a part declaring 600 MiB and a few bytes reads as
    // 600.
    if (size > kMaxPartSize)
        return Refuse(error, part, "inflates to " + std::to_string(size >> 20) + " MiB, past the limit of " +
                                       std::to_string(kMaxPartSize >> 20) + " MiB for one part; refused as a zip bomb");
    return S_OK;
}

} // namespace

CPackageArchive::~CPackageArchive()
{
    if (zip_)
        zip_discard(zip_);
}

HRESULT CPackageArchive::Open(const std::string& path, std::shared_ptr<CPackageArchive>* archive, PackageError* error)
{
    if (!archive)
        return E_POINTER;
    return GuardResult([&] {
        // Made with new because the constructor is private, and held by a shared_ptr from the
        // start because OpenStream relies on shared_from_this.
        std::shared_ptr<CPackageArchive> made(new CPackageArchive());
        made->path_ = path;
        int code = 0;
        made->zip_ = zip_open(path.c_str(), ZIP_RDONLY | ZIP_CHECKCONS, &code);
        if (!made->zip_ && code == ZIP_ER_INCONS) {
            // Some producers leave gaps between entries, which the strict check refuses; every entry
            // is still checked against its directory record as it is inflated.
            made->zip_ = zip_open(path.c_str(), ZIP_RDONLY, &code);
        }
        if (!made->zip_) {
            zip_error_t zipError;
            zip_error_init_with_code(&zipError, code);
            const std::string why = zip_error_strerror(&zipError);
            zip_error_fini(&zipError);
            // ZIP_ER_EXISTS is taken as a repeated name. When RepeatedZipEntry finds it, the
            // refusal names that entry; otherwise the generic refusal below applies.
            if (code == ZIP_ER_EXISTS) {
                if (const auto repeated = RepeatedZipEntry(path))
                    return Refuse(error, *repeated, "appears twice in the ZIP directory of the package");
            }
            // A file that is absent or cannot be opened is reported as not found rather than
            // invalid data, so callers can tell the two apart.
            if (code == ZIP_ER_NOENT || code == ZIP_ER_OPEN) {
                if (error)
                    *error = PackageError{HRESULT_FROM_WIN32(ERROR_FILE_NOT_FOUND), path, "cannot be opened: " + why};
                return HRESULT_FROM_WIN32(ERROR_FILE_NOT_FOUND);
            }
            return Refuse(error, path, "is not a readable ZIP package (" + why + ")");
        }
        // *archive is assigned only after both steps succeed.
        ThrowIfFailed(made->IndexEntries(error));
        ThrowIfFailed(made->ReadContentTypesPart(error));
        *archive = std::move(made);
        return S_OK;
    });
}

HRESULT CPackageArchive::IndexEntries(PackageError* error)
{
    // Pieces are gathered per part key first, because they may come in any order and between other
    // entries; each value keeps the part name as written and its slots.
    std::map<std::string, std::pair<std::string, std::vector<PieceSlot>>> pieces;  // by part key
    const zip_int64_t count = zip_get_num_entries(zip_, 0);
    // Sums the declared inflated sizes. For example, 17 parts of 500 MiB each pass one by one but
    // total 8500 MiB, past the 8192 MiB job limit.
    std::uint64_t jobSize = 0;
    for (zip_int64_t i = 0; i < count; ++i) {
        zip_stat_t stat;
        if (zip_stat_index(zip_, static_cast<zip_uint64_t>(i), 0, &stat) != 0 || !(stat.valid & ZIP_STAT_NAME))
            return Refuse(error, path_, "has an unreadable ZIP directory entry");
        const std::string_view raw(stat.name);
        // Skipped as a folder only when it holds no bytes; a name ending in '/' that holds bytes
        // goes on like any other entry.
        if (raw.ends_with('/') && stat.size == 0)
            continue;  // a folder entry
        const auto name = part_name::FromZipEntry(raw);
        if (!name)
            return Refuse(error, std::string(raw), "entry name escapes the package");
        if (const HRESULT hr = CheckSize(error, *name, stat.size); FAILED(hr))
            return hr;
        jobSize += stat.size;
        if (jobSize > kMaxJobSize)
            return Refuse(error, path_, "inflates to more than " + std::to_string(kMaxJobSize >> 20) +
                                            " MiB in all, past the limit for one job; refused as a zip bomb");
        const PackagePiece piece{static_cast<zip_uint64_t>(i), stat.size};
        // A piece's size already counts toward the job total; the piece is joined with its
        // siblings after the loop.
        if (const auto p = part_name::ParsePiece(*name)) {
            auto& slot = pieces[part_name::Key(p->part)];
            slot.first = p->part;
            slot.second.push_back({p->index, p->last, piece});
            continue;
        }
        PackageEntry entry{*name, {piece}, stat.size};
        // Keys ignore case and percent-encoding, so two entries that differ only in these are
        // duplicates.
        if (!entries_.emplace(part_name::Key(*name), std::move(entry)).second)
            return Refuse(error, *name, "appears twice in the package");
    }
    for (auto& [key, slot] : pieces) {
        auto& [name, list] = slot;
        // After sorting, index i must sit at position i, and only the final slot may be marked
        // last. This refuses gaps, repeats and a missing or early last piece: indexes 0, 1, 3 fail
        // at 3, and 0, 1 with neither marked last fail at 1.
        std::sort(list.begin(), list.end(), [](const PieceSlot& a, const PieceSlot& b) { return a.index < b.index; });
        PackageEntry entry{name, {}, 0};
        for (std::size_t i = 0; i < list.size(); ++i) {
            if (list[i].index != i || list[i].last != (i + 1 == list.size()))
                return Refuse(error, name, "has missing or misplaced interleaved pieces");
            entry.pieces.push_back(list[i].piece);
            entry.size += list[i].piece.size;
        }
        if (const HRESULT hr = CheckSize(error, name, entry.size); FAILED(hr))
            return hr;
        // A part stored both whole and as pieces is refused here, because the whole entry was
        // inserted during the loop.
        if (!entries_.emplace(key, std::move(entry)).second)
            return Refuse(error, name, "appears twice in the package");
    }
    return S_OK;
}

HRESULT CPackageArchive::ReadContentTypesPart(PackageError* error)
{
    const PackageEntry* entry = Find("/[Content_Types].xml");
    if (!entry)
        return S_OK;  // tolerated: content types then follow the extensions
    ComPtr<IPrintReadStream> stream;
    ThrowIfFailed(OpenStream(*entry, std::nullopt, stream.Put()));
    std::string why;
    const HRESULT hr = ReadContentTypes(stream.Get(), &contentTypes_, &why);
    // When diagnostics already hold a failure, that first one is reported instead of the reader's
    // message.
    if (FAILED(hr) && error)
        *error = diagnostics_.First().Failed() ? diagnostics_.First() : PackageError{hr, entry->name, why};
    return hr;
}

const PackageEntry* CPackageArchive::Find(std::string_view partName) const
{
    const auto found = entries_.find(part_name::Key(partName));
    return found == entries_.end() ? nullptr : &found->second;
}

HRESULT CPackageArchive::OpenStream(const PackageEntry& entry, const std::optional<FontObfuscationKey>& key, IPrintReadStream** stream)
{
    if (!stream)
        return E_POINTER;
    return GuardResult([&] {
        *stream = new CPackageReadStream(shared_from_this(), entry, key);
        return S_OK;
    });
}

HRESULT CPackageArchive::OpenSharedStream(const PackageEntry& entry, const std::optional<FontObfuscationKey>& key,
                                          IPrintReadStream** stream)
{
    if (!stream)
        return E_POINTER;
    // A part that Takes refuses for its size bypasses the cache and is streamed as usual.
    if (!sharedParts_.Takes(entry.size))
        return OpenStream(entry, key, stream);
    return GuardResult([&] {
        // A restored font is cached under its own key, apart from the raw bytes of the same entry.
        const std::string cacheKey = key ? entry.name + "\n(restored)" : entry.name;
        std::shared_ptr<const std::string> bytes = sharedParts_.Find(cacheKey);
        if (!bytes) {
            // Nothing is cached for a failed read.
            if (FAILED(ReadWhole(entry, key, &bytes)))
                return OpenStream(entry, key, stream);
            sharedParts_.Keep(cacheKey, bytes);
        }
        *stream = new CMemoryReadStream(std::move(bytes));
        return S_OK;
    });
}

bool CPackageArchive::ReserveReadAhead(std::uint64_t size)
{
    // A compare-and-swap loop: held is reloaded on each failed exchange, so concurrent
    // reservations never together pass kReadAheadBudget. With 1.5 MiB held, a 0.6 MiB request is
    // refused, while a 0.5 MiB request fits exactly.
    std::uint64_t held = readAhead_.load();
    do {
        if (held + size > kReadAheadBudget)
            return false;
    } while (!readAhead_.compare_exchange_weak(held, held + size));
    return true;
}

HRESULT CPackageArchive::ReadWhole(const PackageEntry& entry, const std::optional<FontObfuscationKey>& key,
                                   std::shared_ptr<const std::string>* bytes)
{
    return GuardResult([&] {
        ComPtr<IPrintReadStream> reader;
        ThrowIfFailed(OpenStream(entry, key, reader.Put()));
        // One byte more than the entry declares is asked for, so that a part going on past it fails
        // here and is left to a plain reader to report.
        std::string whole(static_cast<std::size_t>(entry.size) + 1, '\0');
        std::size_t done = 0;
        BOOL end = 0;
        // Stops at the end flag or when the buffer, one byte longer than declared, is full. A read
        // of zero bytes without the end flag counts as damage.
        while (done < whole.size() && !end) {
            ULONG read = 0;
            if (FAILED(reader->ReadBytes(whole.data() + done, static_cast<ULONG>(whole.size() - done), &read, &end)) ||
                (read == 0 && !end))
                return HRESULT_FROM_WIN32(ERROR_INVALID_DATA);
            done += read;
        }
        // A short part and one that filled the extra byte both differ from the declared size;
        // declared 100 and read 101 is refused.
        if (done != entry.size)
            return HRESULT_FROM_WIN32(ERROR_INVALID_DATA);
        whole.resize(done);
        *bytes = std::make_shared<const std::string>(std::move(whole));
        return S_OK;
    });
}
