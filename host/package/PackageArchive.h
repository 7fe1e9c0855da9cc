#pragma once
// The ZIP file of a package read: its parts (interleaved pieces joined), their content types and
// the lock under which every stream inflates. Shared by the provider, its parts and their streams.
#include <zip.h>

#include <atomic>
#include <cstdint>
#include <map>
#include <memory>
#include <mutex>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "host/package/ContentTypes.h"
#include "host/package/FontObfuscation.h"
#include "host/package/InflatedPartCache.h"
#include "host/package/PackageError.h"
#include "platform/pipeline/PrintStreams.h"

struct PackagePiece {
    zip_uint64_t index = 0;  // the ZIP entry
    std::uint64_t size = 0;  // declared inflated size
};

struct PackageEntry {
    std::string name;  // part name as stored
    std::vector<PackagePiece> pieces;
    std::uint64_t size = 0;
};

// Zip bombs are refused by what they would inflate to, part by part and for the whole job, not by
// how well they compress: pages from chart and CAD programs compress hundreds of times over. Both
// limits are far above real jobs (docs/package-limits.md).
inline constexpr std::uint64_t kMaxPartSize = 512ull << 20;
inline constexpr std::uint64_t kMaxJobSize = 8ull << 30;

// The inflated resources kept for the pages that share them; a few fonts and images of a job.
inline constexpr std::uint64_t kSharedPartBudget = 16ull << 20;

// The pages read whole for their resource scan and kept for their first reader: the pages in flight
// fit, and pages a filter holds unread (a booklet's) stop taking room once it is full.
inline constexpr std::uint64_t kReadAheadBudget = 2ull << 20;

class CPackageArchive : public std::enable_shared_from_this<CPackageArchive> {
public:
    // Opens the ZIP, checks every entry (name inside the package, sizes, pieces) and reads the
    // content types. A failure fills *error.
    static HRESULT Open(const std::string& path, std::shared_ptr<CPackageArchive>* archive, PackageError* error);
    ~CPackageArchive();
    CPackageArchive(const CPackageArchive&) = delete;
    CPackageArchive& operator=(const CPackageArchive&) = delete;

    // The part of that name (compared without regard to case or percent-encoding); null when absent.
    const PackageEntry* Find(std::string_view partName) const;
    std::string ContentType(std::string_view partName) const { return contentTypes_.Find(partName); }
    // A reader of the part's inflated bytes; key restores an obfuscated font on the way.
    HRESULT OpenStream(const PackageEntry& entry, const std::optional<FontObfuscationKey>& key, IPrintReadStream** stream);
    // The same, for a resource that many pages share: its bytes are inflated once and kept while
    // they fit the resource budget. A part that cannot be read whole gets a plain reader, which
    // reports the damage when it comes to it.
    HRESULT OpenSharedStream(const PackageEntry& entry, const std::optional<FontObfuscationKey>& key, IPrintReadStream** stream);
    // The part's inflated bytes, read whole; a failure when it cannot be read whole (a plain reader
    // then reports the damage when it comes to it).
    HRESULT ReadWhole(const PackageEntry& entry, const std::optional<FontObfuscationKey>& key,
                      std::shared_ptr<const std::string>* bytes);
    // Room for bytes read ahead of their first reader (kReadAheadBudget): false when it is taken.
    // What was reserved is given back when the reader takes the bytes or the part goes unread.
    bool ReserveReadAhead(std::uint64_t size);
    void ReleaseReadAhead(std::uint64_t size) { readAhead_.fetch_sub(size); }

    CPackageDiagnostics& Diagnostics() { return diagnostics_; }
    const std::string& Path() const { return path_; }

    // For the streams: the archive and the lock that guards it.
    zip_t* Zip() { return zip_; }
    std::mutex& Mutex() { return mutex_; }

private:
    CPackageArchive() = default;
    HRESULT IndexEntries(PackageError* error);
    HRESULT ReadContentTypesPart(PackageError* error);

    std::string path_;
    zip_t* zip_ = nullptr;
    std::mutex mutex_;
    std::map<std::string, PackageEntry> entries_;  // by part name key
    ContentTypeMap contentTypes_;
    CPackageDiagnostics diagnostics_;
    CInflatedPartCache sharedParts_{kSharedPartBudget};
    std::atomic<std::uint64_t> readAhead_{0};
};
