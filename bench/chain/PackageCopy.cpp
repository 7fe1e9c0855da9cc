/*
 * Copies an XPS package part by part from a reader to a writer without changing anything, and
 * counts its fixed pages. CopyPackage opens the input, creates a writer of the same package
 * family, and pulls parts until the reader runs out. Send hands each part to the writer call that
 * matches its kind. The writer is closed last. Pages are added to *pages, so the caller starts it
 * at zero.
 */
#include "bench/chain/PackageCopy.h"

#include "host/package/PackageReader.h"
#include "host/package/PackageWriter.h"

namespace {

// Sends one part to the writer by its kind, as a filter that changes nothing would.
HRESULT Send(IXpsDocumentConsumer* writer, IUnknown* part, std::uint64_t* pages)
{
    ComPtr<IFixedPage> page;
    // The first interface a part answers decides how it is sent, and any other part goes through
    // as unknown. A page is counted before its send, so a page whose send fails is still counted.
    if (SUCCEEDED(QueryTo(part, &page))) {
        ++*pages;
        return writer->SendFixedPage(page.Get());
    }
    ComPtr<IFixedDocument> document;
    if (SUCCEEDED(QueryTo(part, &document)))
        return writer->SendFixedDocument(document.Get());
    ComPtr<IFixedDocumentSequence> sequence;
    if (SUCCEEDED(QueryTo(part, &sequence)))
        return writer->SendFixedDocumentSequence(sequence.Get());
    ComPtr<IXpsDocument> package;
    if (SUCCEEDED(QueryTo(part, &package)))
        return writer->SendXpsDocument(package.Get());
    return writer->SendXpsUnknown(part);
}

} // namespace

bool CopyPackage(const std::string& input, const std::string& output, std::uint64_t* pages, std::string* error)
{
    PackageError failure;
    ComPtr<IXpsDocumentProvider> reader;
    ComPtr<IXpsDocumentConsumer> writer;
    // The writer is created in the reader's package family, so the copy keeps the input's family.
    if (FAILED(OpenXpsPackage(input, &reader, &failure)) || FAILED(CreateXpsPackageWriter(output, PackageFamilyOf(reader.Get()), &writer, &failure))) {
        *error = failure.Text();
        return false;
    }
    for (;;) {
        ComPtr<IUnknown> part;
        HRESULT hr = reader->GetXpsPart(part.Put());
        // A successful call that yields no part marks the end of the input.
        if (SUCCEEDED(hr) && !part)
            break;
        if (SUCCEEDED(hr))
            hr = Send(writer.Get(), part.Get(), pages);
        if (FAILED(hr)) {
            // The reader's recorded error comes first, then the writer's. When neither recorded
            // one, the bare HRESULT is formatted.
            const PackageError e = LastPackageError(reader.Get()).Failed() ? LastPackageError(reader.Get()) : LastPackageError(writer.Get());
            *error = e.Failed() ? e.Text() : FormatHresult(hr);
            return false;
        }
    }
    // The copy counts as done only when closing the writer succeeds.
    if (FAILED(writer->CloseSender())) {
        *error = LastPackageError(writer.Get()).Text();
        return false;
    }
    return true;
}
