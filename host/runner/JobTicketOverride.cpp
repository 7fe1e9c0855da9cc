/*
 * Wraps a document provider so the ticket given on the command line and the job options' ticket
 * reach the filters inside the package's own tickets. CJobTicketProvider passes each part of its
 * source through; on the FixedDocumentSequence it merges ticketXml over the sequence's ticket and
 * then applies the options, and only when options are given it also applies them to each
 * FixedDocument's and FixedPage's ticket. MergeJobTicket does the replacement by top-level name
 * and ReadPartText reads a part's whole stream. Tickets made for documents and pages are kept by
 * part name so that parts sharing a ticket still share one.
 */
#include "host/runner/JobTicketOverride.h"

#include <algorithm>
#include <map>

#include "host/options/TicketOverlay.h"
#include "host/package/Part.h"
#include "host/package/PartContent.h"
#include "platform/com/ComBase.h"
#include "platform/com/XDException.h"
#include "platform/printticket/TicketReader.h"
#include "platform/printticket/TicketWriter.h"

namespace {

using printschema::PsNode;

// The name of the ticket part when the package's sequence has none.
constexpr char kGivenTicketName[] = "/Metadata/Job_PT_CommandLine.xml";
// The ticket the options give the pages that have none of their own.
constexpr char kOptionsPageTicketName[] = "/Metadata/Page_PT_CommandLine.xml";


class CJobTicketProvider final : public CComBase<IXpsDocumentProvider> {
public:
    CJobTicketProvider(IXpsDocumentProvider* source, std::string ticketXml, std::string optionsXml, std::string defaultsXml)
        : source_(source), ticketXml_(std::move(ticketXml)), optionsXml_(std::move(optionsXml)), defaultsXml_(std::move(defaultsXml))
    {
    }

    HRESULT GetXpsPart(IUnknown** part) override
    {
        HRESULT hr = source_->GetXpsPart(part);
        if (FAILED(hr) || !part || !*part)
            return hr;
        ComPtr<IFixedDocumentSequence> sequence;
        ComPtr<IFixedDocument> document;
        ComPtr<IFixedPage> page;
        // Without options only the sequence is touched; GuardResult turns anything raised during
        // the merge into a failure HRESULT.
        if (SUCCEEDED((*part)->QueryInterface(IFixedDocumentSequence::kIid, sequence.PutVoid())))
            hr = GuardResult([&] { return Override(sequence.Get()); });
        else if (optionsXml_.empty())
            return hr;
        else if (SUCCEEDED((*part)->QueryInterface(IFixedDocument::kIid, document.PutVoid())))
            hr = GuardResult([&] { return OverridePart(document.Get(), false); });
        else if (SUCCEEDED((*part)->QueryInterface(IFixedPage::kIid, page.PutVoid())))
            hr = GuardResult([&] { return OverridePart(page.Get(), true); });
        // The caller gets either a part whose ticket was set or null with the failure, never a
        // part left half done.
        if (FAILED(hr)) {
            (*part)->Release();
            *part = nullptr;
        }
        return hr;
    }

private:
    HRESULT Override(IFixedDocumentSequence* sequence)
    {
        ComPtr<IPartPrintTicket> own;
        std::string ownText;
        std::string name = kGivenTicketName;
        // A sequence ticket that will not give its name or text ends the job; the new part takes
        // that name, else kGivenTicketName.
        HRESULT hr = sequence->GetPrintTicket(own.Put());
        if (SUCCEEDED(hr) && own) {
            hr = own->GetUri(&name);
            if (SUCCEEDED(hr))
                hr = ReadPartText(own.Get(), &ownText);
            if (FAILED(hr))
                return hr;
        }
        // The sequence may have no ticket of its own.
        hr = S_OK;
        // ticket starts as the package's text so that without a given ticket the options go
        // straight over it; with neither, merged is that text unchanged.
        std::string ticket = ownText, merged, error;
        if (!ticketXml_.empty())
            hr = MergeJobTicket(ownText, ticketXml_, &ticket, &error);
        if (SUCCEEDED(hr) && !optionsXml_.empty())
            hr = joboptions::ApplyOptionsTicket(ticket, optionsXml_, defaultsXml_, &merged, &error);
        else
            merged = std::move(ticket);
        if (FAILED(hr))
            return hr;
        ComPtr<IPartPrintTicket> given;
        given.Attach(new CPlainPart<IPartPrintTicket>(name, std::make_shared<CMemoryContent>(std::move(merged))));
        return sequence->SetPrintTicket(given.Get());
    }

    // The job options are the user's last word: they win over what a document's or page's own
    // ticket states too. Pages sharing a ticket part keep sharing the one made from it.
    // A page without a ticket gets one when the options ask for an orientation (kOptionsPageTicketName).
    template <class Part>
    HRESULT OverridePart(Part* part, bool page)
    {
        ComPtr<IPartPrintTicket> own;
        std::string name = kOptionsPageTicketName;
        // A document with no ticket is left alone; a page with none, or whose ticket cannot be
        // read, goes on under kOptionsPageTicketName since the options may still give it one.
        if ((FAILED(part->GetPrintTicket(own.Put())) || !own) && !page)
            return S_OK;
        HRESULT hr = own ? own->GetUri(&name) : S_OK;
        if (FAILED(hr))
            return hr;
        // operator[] inserts an empty entry; a failure leaves it empty, so a later part with that
        // name tries again instead of reusing a failure.
        ComPtr<IPartPrintTicket>& given = partTickets_[name];
        if (!given) {
            std::string ownText, merged, error;
            hr = own ? ReadPartText(own.Get(), &ownText) : S_OK;
            if (SUCCEEDED(hr))
                hr = joboptions::ApplyOptionsToPartTicket(ownText, optionsXml_, page, &merged, &error);
            if (FAILED(hr))
                return hr;
            // When the options change nothing the part's own ticket object is kept; for a
            // ticketless page with nothing to add, own and given are both null.
            if (merged == ownText)
                given = own;
            else
                given.Attach(new CPlainPart<IPartPrintTicket>(name, std::make_shared<CMemoryContent>(std::move(merged))));
        }
        // Only a ticket that differs from the part's own is set, so unchanged parts are not
        // touched.
        return given.Get() == own.Get() ? S_OK : part->SetPrintTicket(given.Get());
    }

    ComPtr<IXpsDocumentProvider> source_;
    std::map<std::string, ComPtr<IPartPrintTicket>> partTickets_;  // by the part ticket's name
    std::string ticketXml_;
    std::string optionsXml_;
    std::string defaultsXml_;
};

}  // namespace

HRESULT ReadPartText(IPartBase* part, std::string* text)
{
    ComPtr<IPrintReadStream> stream;
    HRESULT hr = part->GetStream(stream.Put());
    // Reads until the stream reports its end or gives no bytes; a failed GetStream skips the loop
    // and is returned. Text is appended to, not cleared.
    char buffer[16384];
    while (SUCCEEDED(hr)) {
        ULONG read = 0;
        BOOL end = 0;
        hr = stream->ReadBytes(buffer, sizeof buffer, &read, &end);
        if (SUCCEEDED(hr))
            text->append(buffer, read);
        if (SUCCEEDED(hr) && (end || read == 0))
            break;
    }
    return hr;
}

bool IsPrintTicketText(std::string_view text, std::string* error)
{
    PsNode root;
    return SUCCEEDED(printschema::ReadPrintSchemaDocument(text, "PrintTicket", &root, error));
}

HRESULT MergeJobTicket(std::string_view packageTicket, std::string_view given, std::string* merged, std::string* error)
{
    return GuardResult([&] {
        PsNode delta, base;
        HRESULT hr = printschema::ReadPrintSchemaDocument(given, "PrintTicket", &delta, error);
        // With no package ticket the given one, once read, is written out alone; a given ticket
        // that is not a PrintTicket fails before the package's is read.
        if (FAILED(hr) || packageTicket.empty()) {
            if (SUCCEEDED(hr))
                *merged = printschema::WritePrintSchemaDocument(delta);
            return hr;
        }
        hr = printschema::ReadPrintSchemaDocument(packageTicket, "PrintTicket", &base, error);
        if (FAILED(hr))
            return hr;
        // Each top-level child of the given ticket removes every package child of the same kind
        // and name and is appended after the rest, so a replaced feature moves to the end.
        for (PsNode& element : delta.children) {
            std::erase_if(base.children, [&](const PsNode& held) { return held.kind == element.kind && held.name == element.name; });
            base.children.push_back(std::move(element));
        }
        *merged = printschema::WritePrintSchemaDocument(base);
        return S_OK;
    });
}

ComPtr<IXpsDocumentProvider> OverrideJobTicket(IXpsDocumentProvider* source, std::string ticketXml)
{
    // No options ticket and no defaults: only the sequence's ticket changes.
    return OverrideJobTicket(source, std::move(ticketXml), {}, {});
}

ComPtr<IXpsDocumentProvider> OverrideJobTicket(IXpsDocumentProvider* source, std::string ticketXml, std::string optionsXml,
                                               std::string defaultsXml)
{
    ComPtr<IXpsDocumentProvider> provider;
    provider.Attach(new CJobTicketProvider(source, std::move(ticketXml), std::move(optionsXml), std::move(defaultsXml)));
    return provider;
}
