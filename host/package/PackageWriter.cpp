/*
 * Creates the package writer and opens its file, handing the writer out only when both succeed.
 */
#include "host/package/PackageWriter.h"

#include "host/package/XpsPackageWriter.h"

HRESULT CreateXpsPackageWriter(const std::string& path, xps_names::XpsFamily family, ComPtr<IXpsDocumentConsumer>* writer,
                               PackageError* error)
{
    if (!writer)
        return E_POINTER;
    // *writer is null after any failure.
    writer->Reset();
    ComPtr<CXpsPackageWriter> made;
    made.Attach(new (std::nothrow) CXpsPackageWriter(family));
    if (!made)
        return E_OUTOFMEMORY;
    const HRESULT hr = made->Open(path, error);
    if (FAILED(hr))
        return hr;
    *writer = made.Get();
    return S_OK;
}
