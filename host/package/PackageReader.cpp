/*
 * Opens a package as a provider, and reads the page count and family back from a provider, falling
 * back to defaults for providers of other kinds.
 */
#include "host/package/PackageReader.h"

#include "host/package/PackageProvider.h"

HRESULT OpenXpsPackage(const std::string& path, ComPtr<IXpsDocumentProvider>* provider, PackageError* error)
{
    if (!provider)
        return E_POINTER;
    // *provider is cleared first, so it is null after every failure.
    provider->Reset();
    std::shared_ptr<CPackageArchive> archive;
    const HRESULT opened = CPackageArchive::Open(path, &archive, error);
    if (FAILED(opened))
        return opened;
    ComPtr<CPackageProvider> made;
    made.Attach(new (std::nothrow) CPackageProvider(archive));
    if (!made)
        return E_OUTOFMEMORY;
    // The provider is handed out only after Start has read the package relationships and sequence;
    // on failure made releases it.
    const HRESULT started = made->Start(error);
    if (FAILED(started))
        return started;
    *provider = made.Get();
    return S_OK;
}

std::uint64_t PackagePageCount(IXpsDocumentProvider* provider)
{
    // dynamic_cast tells a provider from OpenXpsPackage from any other provider, which gets 0.
    const auto* package = dynamic_cast<const CPackageProvider*>(provider);
    return package ? package->PageCount() : 0;
}

xps_names::XpsFamily PackageFamilyOf(IXpsDocumentProvider* provider)
{
    const auto* package = dynamic_cast<const CPackageProvider*>(provider);
    return package ? package->Family() : xps_names::XpsFamily::Xps;
}
