/*
 * Keeps the job's print tickets at four levels: the user's base ticket, loaded at Initialize, then
 * job, document and page tickets. Each of those is made by merging a part's delta ticket into the
 * level above through the PrintTicket provider, or is cloned from the level above when the part
 * has none. Filters call the Update methods as parts of each level pass, and a new ticket at one
 * level drops the levels below it. A page ticket is reused when nothing it was made from has
 * changed, and is turned to landscape for a wide page. The store also asks the provider for
 * capabilities and writes tickets out as new parts.
 */
#include "framework/PrintTicketStore.h"

#include <cstdio>
#include <utility>
#include <vector>

#include "platform/com/ReadStreamAdapter.h"
#include "platform/com/SequentialReadAdapter.h"
#include "framework/TicketDocument.h"
#include "framework/TraceControl.h"
#include "platform/com/XDException.h"

namespace {

// Copies of a ticket go through memory in pieces of this size.
constexpr ULONG kCopyChunk = 65536;

// The standard N-up features never reach the base ticket: the layout filter owns N-up, and a
// document or page must not inherit the user's default.
constexpr const char* kBaseTicketRemovedFeatures[] = {"JobNUpAllDocumentsContiguously", "DocumentNUp"};

// Calls WriteBytes again for whatever a short write left over; for example, 65536 bytes taken as
// 40000 and then 25536 finish after two calls.
HRESULT WriteAll(IPrintWriteStream* stream, const unsigned char* bytes, ULONG size)
{
    while (size > 0) {
        ULONG written = 0;
        const HRESULT hr = stream->WriteBytes(bytes, size, &written);
        if (FAILED(hr))
            return hr;
        if (written == 0 || written > size)
            return E_FAIL;  // a stream that takes nothing would never finish
        bytes += written;
        size -= written;
    }
    return S_OK;
}

} // namespace

CPrintTicketStore::~CPrintTicketStore()
{
    CloseProvider();
    pageTicket = nullptr;
    documentTicket = nullptr;
    jobTicket = nullptr;
    baseTicket = nullptr;
}

void CPrintTicketStore::CloseProvider()
{
    // exchange clears the member before the close, so a second call does nothing; the destructor
    // relies on this after an earlier Initialize or close.
    if (provider)
        PTCloseProvider(std::exchange(provider, nullptr));
}

HRESULT CPrintTicketStore::Initialize(IPrintReadStream* stream, const std::string& printerName)
{
    // Any provider from an earlier Initialize is closed, and the counters restart before the
    // arguments are checked, so a repeated call starts over.
    CloseProvider();
    partsUpdated = 0;
    ticketsWritten = 0;
    if (!stream)
        return E_POINTER;
    if (printerName.empty())
        return E_INVALIDARG;
    HRESULT hr = PTOpenProvider(printerName.c_str(), 1, &provider);
    if (FAILED(hr)) {
        // Kept null after a failed open, so later merges and capability queries answer
        // ResultNotAvailable.
        provider = nullptr;
        TraceEvent(kTraceFlagError, "no PrintTicket provider for \"%s\": %s", printerName.c_str(), FormatHresult(hr).c_str());
        return hr;
    }
    ComPtr<IStream> adapter;
    hr = CReadStreamAdapter::Create(stream, adapter.Put());
    return FAILED(hr) ? hr : LoadBaseTicket(adapter.Get());
}

HRESULT CPrintTicketStore::LoadBaseTicket(IStream* stream)
{
    // Every derived ticket is dropped before the load, so none is left that was merged from an
    // older base.
    pageTicket = nullptr;
    documentTicket = nullptr;
    jobTicket = nullptr;
    baseTicket = nullptr;
    const HRESULT hr = LoadTicketFromStream(stream, baseTicket.Put());
    if (FAILED(hr))
        return hr;
    // A ticket whose features cannot be edited keeps them and the job goes on with it: the provider
    // still validates every merge, and the layout filter sets N-up itself. The failure is traced.
    const HRESULT edited = GuardResult([&] {
        CTicketDocument ticket("PrintTicket", kPrivateKeywordNamespace, baseTicket.Get());
        for (const char* feature : kBaseTicketRemovedFeatures) {
            // A feature the ticket does not hold (any answer other than S_OK) is skipped rather
            // than treated as an error.
            if (ticket.FeatureExists(feature) != S_OK)
                continue;
            const HRESULT removed = ticket.RemoveFeature(feature);
            if (FAILED(removed))
                return removed;
        }
        return S_OK;
    });
    if (FAILED(edited))
        TraceEvent(kTraceFlagError, "the N-up features stay in the user's ticket: %s", FormatHresult(edited).c_str());
    // The load's result is returned, so a failed edit never fails the load or Initialize.
    return hr;
}

HRESULT CPrintTicketStore::LoadTicketFromStream(IStream* stream, CXmlDocument** ticket)
{
    if (!ticket)
        return E_POINTER;
    *ticket = nullptr;
    if (!stream)
        return E_POINTER;
    ComPtr<CXmlDocument> document;
    HRESULT hr = CXmlDocument::Create(document.Put());
    if (SUCCEEDED(hr))
        hr = stream->Seek(0, STREAM_SEEK_SET, nullptr);
    if (FAILED(hr))
        return hr;
    // The parser's own code says no more than E_FAIL, the store's answer for a ticket that does not
    // parse; its text goes to the trace.
    if (FAILED(document->Load(stream))) {
        TraceEvent(kTraceFlagError, "a print ticket does not parse: %s", document->ParseError().c_str());
        return E_FAIL;
    }
    *ticket = document.Detach();
    return S_OK;
}

HRESULT CPrintTicketStore::CloneTicket(CXmlDocument* ticket, CXmlDocument** copy)
{
    if (!copy)
        return E_POINTER;
    *copy = nullptr;
    if (!ticket)
        return E_POINTER;
    return ticket->Clone(copy);
}

HRESULT CPrintTicketStore::UpdateJobTicket(IFixedDocumentSequence* sequence)
{
    if (!sequence)
        return E_POINTER;
    ComPtr<IPartPrintTicket> ticketPart;
    const HRESULT hr = sequence->GetPrintTicket(ticketPart.Put());
    // The result of GetPrintTicket is passed on unchecked; UpdateScopeTicket decides what a
    // missing ticket means.
    return UpdateScopeTicket(TicketScope::Job, hr, ticketPart.Get(), &jobTicketFromPart);
}

HRESULT CPrintTicketStore::UpdateDocumentTicket(IFixedDocument* document)
{
    if (!document)
        return E_POINTER;
    ComPtr<IPartPrintTicket> ticketPart;
    const HRESULT hr = document->GetPrintTicket(ticketPart.Put());
    return UpdateScopeTicket(TicketScope::Document, hr, ticketPart.Get(), &documentTicketFromPart);
}

HRESULT CPrintTicketStore::UpdatePageTicket(IFixedPage* page)
{
    if (!page)
        return E_POINTER;
    ComPtr<IPartPrintTicket> ticketPart;
    const HRESULT hr = page->GetPrintTicket(ticketPart.Put());
    // The shape is read before the ticket is updated, because both the reuse check and the
    // landscape turn compare against it.
    pageShape = ReadFixedPageShape(page);
    return UpdateScopeTicket(TicketScope::Page, hr, ticketPart.Get(), &pageTicketFromPart);
}

HRESULT CPrintTicketStore::UpdateScopeTicket(TicketScope scope, HRESULT gotTicket, IPartPrintTicket* ticketPart,
                                             std::int32_t* fromPart)
{
    // Together with ticketsWritten, restarted here, partsUpdated keeps the names of ticket parts
    // written for this part distinct from earlier ones.
    ++partsUpdated;
    ticketsWritten = 0;
    // The part has its own ticket, which is merged into the level above. The levels count Page 0,
    // Document 1, Job 2, so scope minus one is the level below. A document drops only the page
    // ticket; a job drops the document and page tickets.
    if (SUCCEEDED(gotTicket) && ticketPart) {
        // The levels below belonged to the previous part of this level (the last page of the
        // previous document); they are made again from the new ticket.
        if (scope != TicketScope::Page)
            InvalidateScopes(static_cast<TicketScope>(static_cast<int>(scope) - 1));
        std::string delta;
        HRESULT hr = ReadTicketPart(ticketPart, &delta);
        // Set when this page's delta text matches the text the current page ticket was made from,
        // over the same document ticket. It is worked out before a merge can replace either.
        if (scope == TicketScope::Page)
            pageTicketRepeats = SUCCEEDED(hr) && documentTicket && pageMade.delta && *pageMade.delta == delta &&
                                documentTicket->ContentId() == pageMade.baseId;
        // A page ticket that KeepsPageTicket finds unchanged skips the merge, and so does a delta
        // that could not be read.
        if (SUCCEEDED(hr) && !(scope == TicketScope::Page && KeepsPageTicket(&delta))) {
            hr = MergeDeltaText(scope, delta, ticketPart);
            if (SUCCEEDED(hr) && scope == TicketScope::Page)
                hr = TurnPageTicketToShape(&delta, fromPart);
            if (SUCCEEDED(hr) && scope == TicketScope::Page)
                NotePageTicketMade(std::move(delta));
        }
        if (FAILED(hr) && scope == TicketScope::Page)
            pageTicketRepeats = false;
        *fromPart = 1;
        return hr;
    }
    // The part has no ticket, or the answer is ResultNotFound; any other failure is returned as it
    // is.
    if (SUCCEEDED(gotTicket) || gotTicket == ResultNotFound) {
        // No ticket of its own: the level is a copy of the one above, and what lay below it is stale.
        *fromPart = 0;
        if (scope == TicketScope::Page)
            pageTicketRepeats = false;
        switch (scope) {
        // A job without its own ticket drops all three derived levels, so the job ticket is cloned
        // from the base again.
        case TicketScope::Job: InvalidateScopes(TicketScope::Job); break;
        case TicketScope::Document:
            pageTicket = nullptr;
            documentTicket = nullptr;
            break;
        case TicketScope::Page:
            // A page without a ticket can also keep the current page ticket. fromPart then gets
            // back the value recorded when that ticket was made.
            if (KeepsPageTicket(nullptr)) {
                *fromPart = pageMade.turned;
                return S_OK;
            }
            pageTicket = nullptr;
            break;
        }
        // Clones any missing level from the job down to this scope; for a page after a new
        // document ticket, only the page ticket is cloned.
        HRESULT hr = EnsureScopeTickets(scope);
        if (SUCCEEDED(hr) && scope == TicketScope::Page)
            hr = TurnPageTicketToShape(nullptr, fromPart);
        if (SUCCEEDED(hr) && scope == TicketScope::Page)
            NotePageTicketMade(std::nullopt);
        return hr;
    }
    return gotTicket;
}

// A null delta stands for a page without its own ticket, so a page that has gained or lost a
// ticket never reuses the old one.
bool CPrintTicketStore::KeepsPageTicket(const std::string* delta) const
{
    // Made again it would be the same: the same document ticket as it stood and the same delta,
    // nobody changed it since, and nobody else holds it (a filter may keep a page's ticket).
    return pageTicket && documentTicket && !pageTicket->Shared() && pageTicket->ContentId() == pageMade.ticketId &&
           documentTicket->ContentId() == pageMade.baseId && pageMade.delta.has_value() == (delta != nullptr) &&
           (!delta || *delta == *pageMade.delta) && pageMade.shape == pageShape;
}

void CPrintTicketStore::NotePageTicketMade(std::optional<std::string> delta)
{
    // Records what KeepsPageTicket compares next time: the ids of the page and document tickets (0
    // when one is missing), the delta (none for an inherited ticket), the shape, and fromPart.
    pageMade = {pageTicket ? pageTicket->ContentId() : 0, documentTicket ? documentTicket->ContentId() : 0,
                std::move(delta), pageShape, pageTicketFromPart};
}

HRESULT CPrintTicketStore::TurnPageTicketToShape(const std::string* delta, std::int32_t* fromPart)
{
    // Only a wide page with a page ticket is turned; portrait, square and unknown pages keep the
    // ticket as merged.
    if (pageShape != PageShape::kLandscape || !pageTicket)
        return S_OK;
    return GuardResult([&] {
        // What the page's own ticket states stays.
        if (delta) {
            ComPtr<CXmlDocument> own;
            // A delta that does not load counts as stating no orientation, so the turn still goes
            // ahead.
            if (SUCCEEDED(CXmlDocument::Create(own.Put())) && SUCCEEDED(own->LoadXml(*delta)) &&
                CTicketDocument("PrintTicket", kPrivateKeywordNamespace, own.Get()).FeatureExists("PageOrientation") == S_OK)
                return S_OK;
        }
        CTicketDocument ticket("PrintTicket", kPrivateKeywordNamespace, pageTicket.Get());
        std::string name;
        bool isPrivate = false;
        // Only the two public portrait options are turned: Portrait becomes Landscape and
        // ReversePortrait becomes ReverseLandscape. A private option, another option or no
        // orientation leaves the ticket as it is.
        if (ticket.GetOptionName(ticket.pskPrefix, "PageOrientation", &name, &isPrivate) != S_OK || isPrivate ||
            (name != "Portrait" && name != "ReversePortrait"))
            return S_OK;
        XmlNode root, feature, option;
        HRESULT hr = ticket.RemoveFeature("PageOrientation");
        if (SUCCEEDED(hr))
            hr = ticket.SelectRoot(&root);
        // S_FALSE from SelectRoot means no root element was found; it becomes ResultNotFound so
        // the turn reports a failure.
        if (hr == S_FALSE)
            hr = ResultNotFound;
        if (SUCCEEDED(hr))
            hr = ticket.CreateFeatureWithOption(false, "PageOrientation", false,
                                                name == "Portrait" ? "Landscape" : "ReverseLandscape", &feature, &option);
        if (SUCCEEDED(hr))
            hr = ticket.AppendChild(root, feature);
        // No longer the document's ticket: the filters must not take it for the page before's.
        if (SUCCEEDED(hr))
            *fromPart = 1;
        return hr;
    });
}

HRESULT CPrintTicketStore::ReadTicketPart(IPartPrintTicket* ticketPart, std::string* text)
{
    ComPtr<IPrintReadStream> stream;
    HRESULT hr = ticketPart->GetStream(stream.Put());
    if (FAILED(hr))
        return hr;
    return GuardResult([&] {
        // Reads in 64 KiB pieces until a read returns no bytes. text is appended to, so the caller
        // passes it empty.
        std::vector<char> buffer(kCopyChunk);
        for (;;) {
            ULONG read = 0;
            const HRESULT got = CSequentialReadAdapter::ReadFrom(stream.Get(), buffer.data(), kCopyChunk, &read);
            if (FAILED(got))
                return got;
            if (read == 0)
                return S_OK;
            text->append(buffer.data(), read);
        }
    });
}

// The whole delta is read as text first; MergeDeltaText does the parsing and merging that
// UpdateScopeTicket also uses.
HRESULT CPrintTicketStore::MergeDeltaTicket(TicketScope scope, IPartPrintTicket* ticketPart)
{
    if (!ticketPart)
        return E_POINTER;
    std::string delta;
    const HRESULT hr = ReadTicketPart(ticketPart, &delta);
    return FAILED(hr) ? hr : MergeDeltaText(scope, delta, ticketPart);
}

HRESULT CPrintTicketStore::MergeDeltaText(TicketScope scope, std::string_view text, IPartPrintTicket* ticketPart)
{
    ComPtr<CXmlDocument> delta;
    HRESULT hr = CXmlDocument::Create(delta.Put());
    if (FAILED(hr))
        return hr;
    // As in LoadTicketFromStream, a ticket that does not parse is E_FAIL; the part's name is only
    // for the trace, so a part that cannot give it is traced without.
    if (FAILED(delta->LoadXml(text))) {
        std::string uri;
        if (FAILED(ticketPart->GetUri(&uri)))
            uri = "of a part";
        TraceEvent(kTraceFlagError, "the print ticket %s does not parse: %s", uri.c_str(), delta->ParseError().c_str());
        return E_FAIL;
    }
    return MergeIntoScope(scope, delta.Get());
}

HRESULT CPrintTicketStore::MergeIntoScope(TicketScope scope, CXmlDocument* delta)
{
    // Each level merges onto the one above it: page onto document, document onto job, job onto
    // base.
    ComPtr<CXmlDocument>* target = nullptr;
    CXmlDocument* base = nullptr;
    switch (scope) {
    case TicketScope::Page:
        target = &pageTicket;
        base = documentTicket.Get();
        break;
    case TicketScope::Document:
        target = &documentTicket;
        base = jobTicket.Get();
        break;
    case TicketScope::Job:
        target = &jobTicket;
        base = baseTicket.Get();
        break;
    default: return E_INVALIDARG;
    }
    // A missing level above is not cloned here, and the call answers ResultNotAvailable.
    if (!base)
        return ResultNotAvailable;
    ComPtr<CXmlDocument> merged;
    const HRESULT hr = MergeAndValidate(delta, base, merged.Put());
    // The target is replaced only on success, so a rejected merge leaves the previous ticket in
    // place.
    if (SUCCEEDED(hr))
        *target = std::move(merged);
    return hr;
}

HRESULT CPrintTicketStore::MergeAndValidate(CXmlDocument* delta, CXmlDocument* base, CXmlDocument** merged)
{
    if (!merged)
        return E_POINTER;
    *merged = nullptr;
    if (!delta || !base)
        return E_POINTER;
    if (!provider)
        return ResultNotAvailable;
    ComPtr<IStream> result;
    ComPtr<IStream> baseStream;
    ComPtr<IStream> deltaStream;
    // The provider writes the merged ticket into a new memory stream, which is then parsed like
    // any loaded ticket.
    HRESULT hr = CreateStreamOnHGlobal(result.Put());
    if (SUCCEEDED(hr))
        hr = base->GetStream(baseStream.Put());
    if (SUCCEEDED(hr))
        hr = delta->GetStream(deltaStream.Put());
    if (FAILED(hr))
        return hr;
    CBstr errorMessage;
    // Every level is merged with job scope, whichever level is being updated. The provider's
    // message goes only to the trace.
    hr = PTMergeAndValidatePrintTicket(provider, baseStream.Get(), deltaStream.Get(), kPTJobScope, result.Get(),
                                       errorMessage.Put());
    if (FAILED(hr)) {
        TraceEvent(kTraceFlagError, "the print ticket merge was rejected: %s", errorMessage.Utf8().c_str());
        return hr;
    }
    return LoadTicketFromStream(result.Get(), merged);
}

// Fills missing levels from the top down, each as a clone of the one above, and stops at the
// requested scope; existing tickets are kept. For a document with no tickets yet, the base is
// cloned to the job ticket, then the job ticket to the document ticket, and the page ticket stays
// absent.
HRESULT CPrintTicketStore::EnsureScopeTickets(TicketScope scope)
{
    if (!baseTicket)
        return ResultNotAvailable;
    const int level = static_cast<int>(scope);
    HRESULT hr = S_OK;
    if (level <= 2 && !jobTicket)
        hr = CloneTicket(baseTicket.Get(), jobTicket.Put());
    if (SUCCEEDED(hr) && level <= 1 && !documentTicket)
        hr = CloneTicket(jobTicket.Get(), documentTicket.Put());
    if (SUCCEEDED(hr) && level <= 0 && !pageTicket)
        hr = CloneTicket(documentTicket.Get(), pageTicket.Put());
    return hr;
}

void CPrintTicketStore::InvalidateScopes(TicketScope scope)
{
    // The page ticket is always dropped; Document also drops the document ticket, and Job drops
    // the job ticket too.
    pageTicket = nullptr;
    if (static_cast<int>(scope) > 0)
        documentTicket = nullptr;
    if (static_cast<int>(scope) > 1)
        jobTicket = nullptr;
}

HRESULT CPrintTicketStore::GetScopeTicket(TicketScope scope, CXmlDocument** ticket)
{
    if (!ticket)
        return E_POINTER;
    *ticket = nullptr;
    // The ticket is taken even when filling failed partway, since the requested level may already
    // exist. E_FAIL is left for a scope outside the three levels.
    const HRESULT ensured = EnsureScopeTickets(scope);
    switch (scope) {
    case TicketScope::Page: *ticket = pageTicket.Get(); break;
    case TicketScope::Document: *ticket = documentTicket.Get(); break;
    case TicketScope::Job: *ticket = jobTicket.Get(); break;
    default: break;
    }
    if (*ticket)
        return S_OK;
    return FAILED(ensured) ? ensured : E_FAIL;
}

HRESULT CPrintTicketStore::GetPrintCapabilities(CXmlDocument* ticket, CXmlDocument** capabilities)
{
    if (!capabilities)
        return E_POINTER;
    *capabilities = nullptr;
    if (!ticket)
        return E_POINTER;
    if (!provider)
        return ResultNotAvailable;
    ComPtr<IStream> ticketStream;
    ComPtr<IStream> result;
    HRESULT hr = ticket->GetStream(ticketStream.Put());
    if (SUCCEEDED(hr))
        hr = CreateStreamOnHGlobal(result.Put());
    if (FAILED(hr))
        return hr;
    CBstr errorMessage;
    // The provider works out the capabilities under this ticket. Its message is traced, not
    // returned.
    hr = PTGetPrintCapabilities(provider, ticketStream.Get(), result.Get(), errorMessage.Put());
    if (FAILED(hr)) {
        TraceEvent(kTraceFlagError, "no print capabilities for the ticket: %s", errorMessage.Utf8().c_str());
        return hr;
    }
    return LoadTicketFromStream(result.Get(), capabilities);
}

HRESULT CPrintTicketStore::WriteTicketPart(IXpsDocumentConsumer* consumer, CXmlDocument* ticket, std::string_view tag,
                                           IPartPrintTicket** part)
{
    if (!ticket || !part)
        return E_POINTER;
    *part = nullptr;
    if (!consumer)
        return ResultNotAvailable;

    char name[160];
    // Names join the tag with partsUpdated and a per-part counter; tag "page" with partsUpdated 3
    // and ticketsWritten 0 gives /PT_page_3_0.xml. A name too long for the buffer is cut short.
    std::snprintf(name, sizeof(name), "/PT_%.*s_%u_%u.xml", static_cast<int>(tag.size()), tag.data(), partsUpdated,
                  ticketsWritten++);
    ComPtr<IPartPrintTicket> newPart;
    ComPtr<IPrintWriteStream> writer;
    HRESULT hr = consumer->GetNewEmptyPart(name, IPartPrintTicket::kIid, newPart.PutVoid(), writer.Put());
    // A success that lacks either the part or its writer is treated as a failure.
    if (SUCCEEDED(hr) && (!newPart || !writer))
        hr = E_FAIL;
    if (FAILED(hr)) {
        // A writer that was obtained is closed even when the call fails.
        if (writer)
            writer->Close();
        return hr;
    }

    ComPtr<IStream> content;
    hr = ticket->GetStream(content.Put());
    if (SUCCEEDED(hr))
        hr = content->Seek(0, STREAM_SEEK_SET, nullptr);
    std::vector<unsigned char> buffer;
    if (SUCCEEDED(hr))
        hr = GuardResult([&] {
            buffer.resize(kCopyChunk);
            return S_OK;
        });
    while (SUCCEEDED(hr)) {
        ULONG read = 0;
        // Copies until Read returns no bytes, writing each piece whole through WriteAll.
        hr = content->Read(buffer.data(), kCopyChunk, &read);
        if (FAILED(hr) || read == 0)
            break;
        hr = WriteAll(writer.Get(), buffer.data(), read);
    }
    // The writer is closed before the result is checked, on success and on failure alike.
    writer->Close();
    if (FAILED(hr)) {
        TraceEvent(kTraceFlagError, "the print ticket part %s could not be written: %s", name, FormatHresult(hr).c_str());
        return hr;  // a half-written ticket part is never handed out
    }
    *part = newPart.Detach();
    return S_OK;
}
