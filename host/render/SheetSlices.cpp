#include "host/render/SheetSlices.h"

#include <map>

#include "host/package/PackageReader.h"
#include "host/package/PackageWriter.h"

namespace {

// A slice being written: its writer, the document it is in, and where each side goes.
struct OpenSlice {
    ComPtr<IXpsDocumentConsumer> writer;
    std::size_t document = 0;  // the sheets' documents counted from 1; 0 before the first
    std::map<std::size_t, std::size_t> sides;  // the sheets' side → the slice's
};

// Writes the slice's package out; its writer stays for a failure's message.
HRESULT Finish(OpenSlice* slice)
{
    const HRESULT hr = slice->writer->CloseSender();
    if (SUCCEEDED(hr))
        slice->writer = nullptr;
    return hr;
}

std::string Failure(IUnknown* reader, IUnknown* writer, const char* fallback)
{
    PackageError error = LastPackageError(reader);
    if (!error.Failed() && writer)
        error = LastPackageError(writer);
    return error.Failed() ? error.Text() : fallback;
}

} // namespace

bool WriteSheetSlices(const std::string& sheets, const std::vector<std::vector<PageToDraw>>& parts, const std::string& directory,
                      const std::function<bool()>& stopped, std::vector<SheetSlice>* slices, std::string* error)
{
    ComPtr<IXpsDocumentProvider> reader;
    PackageError failure;
    if (FAILED(OpenXpsPackage(sheets, &reader, &failure))) {
        *error = failure.Failed() ? failure.Text() : "cannot read the sheets";
        return false;
    }
    std::vector<OpenSlice> open(parts.size());
    // The slices each side goes into.
    std::map<std::size_t, std::vector<std::size_t>> users;
    slices->assign(parts.size(), {});
    for (std::size_t s = 0; s < parts.size(); ++s) {
        for (const PageToDraw& page : parts[s])
            if (!page.Blank() && open[s].sides.emplace(page.side, open[s].sides.size()).second)
                users[page.side].push_back(s);
        // Sides in the order of the sheets, as the package reader yields them.
        std::size_t position = 0;
        for (auto& [side, local] : open[s].sides)
            local = position++;
        // A part of blank pages only needs no package.
        if (open[s].sides.empty())
            continue;
        (*slices)[s].package = directory + "/slice-" + std::to_string(s) + ".xps";
    }
    ComPtr<IFixedDocumentSequence> sequence;
    ComPtr<IFixedDocument> document;
    std::size_t side = 0, documents = 0;
    for (;;) {
        if (stopped()) {
            *error = "interrupted";
            return false;
        }
        ComPtr<IUnknown> part;
        if (FAILED(reader->GetXpsPart(part.Put()))) {
            *error = Failure(reader.Get(), nullptr, "cannot read the sheets");
            return false;
        }
        if (!part)
            break;
        ComPtr<IFixedDocumentSequence> isSequence;
        ComPtr<IFixedDocument> isDocument;
        ComPtr<IFixedPage> page;
        if (SUCCEEDED(QueryTo(part.Get(), &isSequence))) {
            sequence = isSequence;
            continue;
        }
        if (SUCCEEDED(QueryTo(part.Get(), &isDocument))) {
            document = isDocument;
            ++documents;
            continue;
        }
        if (FAILED(QueryTo(part.Get(), &page)))
            continue;
        const std::size_t current = side++;
        const auto found = users.find(current);
        if (found == users.end())
            continue;
        for (const std::size_t s : found->second) {
            OpenSlice& slice = open[s];
            // A slice's writer (its buffers) is made with its first side.
            if (slice.document == 0 &&
                FAILED(CreateXpsPackageWriter((*slices)[s].package, PackageFamilyOf(reader.Get()), &slice.writer, &failure))) {
                *error = failure.Failed() ? failure.Text() : "cannot write a part of the sheets";
                return false;
            }
            HRESULT hr = S_OK;
            if (slice.document == 0)
                hr = slice.writer->SendFixedDocumentSequence(sequence.Get());
            if (SUCCEEDED(hr) && slice.document != documents)
                hr = slice.writer->SendFixedDocument(document.Get());
            slice.document = documents;
            if (SUCCEEDED(hr))
                hr = slice.writer->SendFixedPage(page.Get());
            // A slice is finished with its last side, so that only the slices being filled
            // hold their pages, not the whole job's.
            if (SUCCEEDED(hr) && current == slice.sides.rbegin()->first)
                hr = Finish(&slice);
            if (FAILED(hr)) {
                *error = Failure(reader.Get(), slice.writer.Get(), "cannot write a part of the sheets");
                return false;
            }
        }
    }
    for (std::size_t s = 0; s < parts.size(); ++s) {
        if (open[s].writer && FAILED(Finish(&open[s]))) {
            *error = Failure(reader.Get(), open[s].writer.Get(), "cannot write a part of the sheets");
            return false;
        }
        for (PageToDraw page : parts[s]) {
            if (!page.Blank())
                page.side = open[s].sides.at(page.side);
            (*slices)[s].pages.push_back(page);
        }
    }
    return true;
}
