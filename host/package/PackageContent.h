#pragma once
// The content of a part that stays in the package until someone asks for its bytes.
#include <memory>
#include <mutex>
#include <new>
#include <optional>
#include <string>

#include "host/package/MemoryReadStream.h"
#include "host/package/PackageArchive.h"
#include "host/package/PartContent.h"

class CPackageContent final : public CPartContent {
public:
    // shared: a resource that many pages may name, read through the archive's resource budget.
    // inflated: the part's bytes, read already, for the first reader alone (a page scanned for its
    // resources is not inflated again by the filter that reads it next), in room the archive
    // reserved for them (ReserveReadAhead), which goes back when they are taken or dropped.
    CPackageContent(std::shared_ptr<CPackageArchive> archive, const PackageEntry* entry, std::optional<FontObfuscationKey> key,
                    bool shared = false, std::shared_ptr<const std::string> inflated = nullptr)
        : archive_(std::move(archive)), entry_(entry), key_(key), shared_(shared), inflated_(std::move(inflated)) {}
    ~CPackageContent() override
    {
        if (inflated_)
            archive_->ReleaseReadAhead(inflated_->size());
    }
    HRESULT OpenStream(IPrintReadStream** stream) const override
    {
        if (std::shared_ptr<const std::string> first = TakeInflated()) {
            if (!stream)
                return E_POINTER;
            *stream = new (std::nothrow) CMemoryReadStream(std::move(first));
            return *stream ? S_OK : E_OUTOFMEMORY;
        }
        return shared_ ? archive_->OpenSharedStream(*entry_, key_, stream) : archive_->OpenStream(*entry_, key_, stream);
    }

private:
    std::shared_ptr<const std::string> TakeInflated() const
    {
        std::lock_guard lock(inflatedLock_);
        if (inflated_)
            archive_->ReleaseReadAhead(inflated_->size());
        return std::move(inflated_);
    }

    std::shared_ptr<CPackageArchive> archive_;
    const PackageEntry* entry_;  // owned by archive_
    std::optional<FontObfuscationKey> key_;
    bool shared_;
    mutable std::mutex inflatedLock_;
    mutable std::shared_ptr<const std::string> inflated_;
};
