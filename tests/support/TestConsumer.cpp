/*
 * Implements the recording consumer: each send and CloseSender appends a SentRecord in call order,
 * GetNewEmptyPart builds in-memory test parts with a write stream and records them too, and Kinds
 * and Count summarize the records for assertions. Tests steer failures by setting sendResult,
 * closeResult and newPartWritesFailAfter before the filter runs.
 */
#include "tests/support/TestConsumer.h"

#include <algorithm>

#include "parts/PartUri.h"
#include "tests/support/TestParts.h"

namespace {

// The part starts empty and MakeWriter gives it fresh content that the returned stream fills, so
// the part shows exactly what gets written; the part is cast to its interface before detaching so
// the void pointer holds that interface.
template <class Part>
HRESULT MakePart(const char* uri, std::size_t failAfter, void** part, IPrintWriteStream** stream)
{
    ComPtr<Part> made = MakeTestObject<Part>(uri, std::string());
    *stream = made->MakeWriter(failAfter).Detach();
    *part = static_cast<typename Part::PartInterface*>(made.Detach());
    return S_OK;
}

} // namespace

HRESULT CTestConsumer::Record(SentKind kind, IUnknown* part)
{
    if (!part)
        return E_POINTER;
    // A failing sendResult refuses the part without recording it, so records list only accepted
    // sends.
    if (FAILED(sendResult))
        return sendResult;
    // Keeps a reference to the part, so a test can inspect it after the filter has released its
    // own.
    records.push_back({kind, PartUri(part), ComPtr<IUnknown>(part)});
    return S_OK;
}

HRESULT CTestConsumer::SendXpsUnknown(IUnknown* part) { return Record(SentKind::Unknown, part); }
HRESULT CTestConsumer::SendXpsDocument(IXpsDocument* document) { return Record(SentKind::XpsDocument, document); }
HRESULT CTestConsumer::SendFixedDocumentSequence(IFixedDocumentSequence* sequence) { return Record(SentKind::Sequence, sequence); }
HRESULT CTestConsumer::SendFixedDocument(IFixedDocument* document) { return Record(SentKind::Document, document); }
HRESULT CTestConsumer::SendFixedPage(IFixedPage* page) { return Record(SentKind::Page, page); }

HRESULT CTestConsumer::CloseSender()
{
    // Recorded even when closeResult is a failure, and each call appends another Close.
    records.push_back({SentKind::Close, std::string(), nullptr});
    return closeResult;
}

HRESULT CTestConsumer::GetNewEmptyPart(const char* uri, REFIID iid, void** part, IPrintWriteStream** stream)
{
    if (!uri || !part || !stream)
        return E_POINTER;
    *part = nullptr;
    *stream = nullptr;
    // Starting from E_NOINTERFACE means an unlisted iid leaves both outputs null and records
    // nothing.
    HRESULT hr = E_NOINTERFACE;
    if (iid == IFixedPage::kIid)
        hr = MakePart<CTestFixedPage>(uri, newPartWritesFailAfter, part, stream);
    else if (iid == IPartPrintTicket::kIid)
        hr = MakePart<CTestPrintTicketPart>(uri, newPartWritesFailAfter, part, stream);
    else if (iid == IPartFont::kIid)
        hr = MakePart<CTestFontPart>(uri, newPartWritesFailAfter, part, stream);
    else if (iid == IPartImage::kIid)
        hr = MakePart<CTestImagePart>(uri, newPartWritesFailAfter, part, stream);
    if (SUCCEEDED(hr))
        records.push_back({SentKind::NewEmptyPart, uri, ComPtr<IUnknown>(static_cast<IUnknown*>(*part))});
    return hr;
}

std::vector<SentKind> CTestConsumer::Kinds() const
{
    std::vector<SentKind> kinds;
    for (const SentRecord& record : records)
        kinds.push_back(record.kind);
    return kinds;
}

std::size_t CTestConsumer::Count(SentKind kind) const
{
    return static_cast<std::size_t>(
        std::count_if(records.begin(), records.end(), [&](const SentRecord& record) { return record.kind == kind; }));
}
