#pragma once
// The content of a part that stays in the package until someone asks for its bytes.
#include <memory>
#include <optional>

#include "host/package/PackageArchive.h"
#include "host/package/PartContent.h"

class CPackageContent final : public CPartContent {
public:
    // shared: a resource that many pages may name, read through the archive's resource budget.
    CPackageContent(std::shared_ptr<CPackageArchive> archive, const PackageEntry* entry, std::optional<FontObfuscationKey> key,
                    bool shared = false)
        : archive_(std::move(archive)), entry_(entry), key_(key), shared_(shared) {}
    HRESULT OpenStream(IPrintReadStream** stream) const override
    {
        return shared_ ? archive_->OpenSharedStream(*entry_, key_, stream) : archive_->OpenStream(*entry_, key_, stream);
    }

private:
    std::shared_ptr<CPackageArchive> archive_;
    const PackageEntry* entry_;  // owned by archive_
    std::optional<FontObfuscationKey> key_;
    bool shared_;
};
