// The order filter's flush: filler pages and the booklet order.
#include "geometry/BookletOrder.h"
#include "markup/PadPageWriter.h"
#include "markup/PartMarkup.h"
#include "order/OrderFilter.h"
#include "platform/com/XDException.h"
#include "platform/messages/FilterMessages.h"

namespace {

// Gives a name for failure messages, using a fixed placeholder when the URI cannot be read or is
// empty.
std::string ModelName(IFixedPage* model)
{
    std::string name;
    if (FAILED(model->GetUri(&name)) || name.empty())
        name = "(unnamed page)";
    return name;
}

}  // namespace

HRESULT COrderFilter::FlushHeldPages()
{
    HRESULT hr = consumer ? S_OK : ResultNotAvailable;
    // In pass-through mode, pages were never held, so nothing is flushed.
    if (FAILED(hr) || heldPages.empty() || settings.orderMode == OrderMode::PassThrough)
        return hr;
    return GuardResult([&] {
        // Measured before AddFillerPages grows heldPages, so it reflects the pages that actually
        // arrived.
        const bool single = heldPages.size() == 1;
        HRESULT result = AddFillerPages();
        if (FAILED(result))
            return result;
        // Only BookletReverseFlip reads right to left; every other kind is laid out left to right.
        const BookletKind kind = settings.bookletKind == BindingKind::BookletReverseFlip ? BookletKind::RightToLeft : BookletKind::LeftToRight;
        // The entries are indexes into heldPages, fillers included.
        const std::vector<std::size_t> order = BookletOrder(heldPages.size(), kind);
        // Printed two-sided by hand, a lone page goes out on one sheet side with the filler
        // page that faces it; the sides left blank are not sent.
        const std::size_t count = single && settings.duplexMode == DuplexMode::Manual ? 2 : order.size();
        // Sending stops at the first failure, and that failure becomes the result.
        for (std::size_t i = 0; i < count && SUCCEEDED(result); ++i)
            result = consumer->SendFixedPage(heldPages[order[i]].Get());
        // Cleared whether or not every send succeeded, which releases the references.
        heldPages.clear();
        return result;
    });
}

HRESULT COrderFilter::AddFillerPages()
{
    const std::size_t fillers = BookletFillerCount(heldPages.size());
    if (fillers == 0)
        return S_OK;
    const std::size_t held = heldPages.size();
    // A reference of its own keeps the model alive while fillers are appended, since push_back can
    // reallocate heldPages.
    const ComPtr<IFixedPage> model = heldPages.front();
    const std::string modelName = ModelName(model.Get());
    std::string reason;
    // The model's page ticket is read once. Every filler is written from that same ticket.
    HRESULT hr = ticketStore.UpdatePageTicket(model.Get());
    CXmlDocument* ticket = nullptr;
    if (SUCCEEDED(hr))
        hr = ticketStore.GetScopeTicket(TicketScope::Page, &ticket);
    if (FAILED(hr))
        reason = modelName + ": its print ticket cannot be read";
    // The loop stops at the first failure; reason then holds the message for the step that failed.
    for (std::size_t i = 0; i < fillers && SUCCEEDED(hr); ++i) {
        ComPtr<IPartPrintTicket> ticketPart;
        // Each filler gets a ticket part of its own, written from the model's ticket.
        hr = ticketStore.WriteTicketPart(consumer.Get(), ticket, "OD", ticketPart.Put());
        ComPtr<IFixedPage> filler;
        if (FAILED(hr))
            reason = modelName + ": its print ticket cannot be written for a filler page";
        else
            hr = MakePaddingPage(model.Get(), ticketPart.Get(), filler.Put(), &reason);
        if (SUCCEEDED(hr))
            heldPages.push_back(std::move(filler));
    }
    if (FAILED(hr)) {
        // Drops any fillers added before the failure, so heldPages is back to the pages that
        // arrived.
        heldPages.resize(held);
        ReportFilterFailure(kOrderFilterName, reason + " (the booklet's filler pages copy this page)");
    }
    return hr;
}

HRESULT COrderFilter::MakePaddingPage(IFixedPage* model, IPartPrintTicket* ticket, IFixedPage** page, std::string* reason)
{
    if (!model || !page || !reason)
        return E_POINTER;
    *page = nullptr;
    // The counter advances even when making the part fails, so a name is never given out twice.
    const std::string name = padNames.Next("/Pad_page_", ".xaml");
    NewPagePart part;
    HRESULT hr = MakeNewPagePart(consumer.Get(), name, ticket, &part);
    if (FAILED(hr)) {
        *reason = ModelName(model) + ": the filler page " + name + " cannot be made";
        return hr;
    }
    ComPtr<CPadPageWriter> writer;
    // The writer writes into the new part's stream as ParsePartMarkup walks the model's markup.
    writer.Attach(new CPadPageWriter(part.stream.Get()));
    hr = ParsePartMarkup(model, writer.Get(), reason);
    // The writer is released before the stream is closed.
    writer.Reset();
    // The stream is closed even after a parse failure. The page is handed out only on success;
    // otherwise part.page releases it.
    part.stream->Close();
    if (SUCCEEDED(hr))
        *page = part.page.Detach();
    return hr;
}
