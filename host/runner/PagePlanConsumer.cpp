/*
 * Stands between a sending filter and its target consumer and, when the job's settings choose or
 * reorder sheet sides, holds every page until CloseSender instead of passing it on.
 * SendFixedDocumentSequence must come first: it reads the printer's default ticket and then the
 * job ticket into settings_, and that decides holding_. While holding, SendFixedPage moves each
 * page's markup into spill_ and keeps the page in held_. CloseSender then runs SendPlanned, which
 * walks the output plan, restores each chosen side just before forwarding it and makes a blank
 * page where the plan asks for one.
 */
#include "host/runner/PagePlanConsumer.h"

#include "host/runner/PartTicketCheck.h"
#include "markup/PadPageWriter.h"
#include "markup/PartMarkup.h"
#include "platform/com/XDException.h"
#include "platform/desktop/TempFile.h"
#include "platform/printticket/PrintTicketProvider.h"

namespace {

// An absent ticket and a ticket with an empty URI both give "(unnamed)", so a message never has a
// blank where the name goes.
std::string TicketName(IPartPrintTicket* ticket)
{
    std::string name;
    if (ticket)
        ticket->GetUri(&name);
    return name.empty() ? std::string("(unnamed)") : name;
}

// The page is dereferenced, so it must not be null; an empty URI gives "(unnamed page)".
std::string PageName(IFixedPage* page)
{
    std::string name;
    page->GetUri(&name);
    return name.empty() ? std::string("(unnamed page)") : name;
}

} // namespace

ComPtr<CPagePlanConsumer> CPagePlanConsumer::Create(IXpsDocumentConsumer* target, const std::string& printerName)
{
    ComPtr<CPagePlanConsumer> consumer;
    consumer.Attach(new CPagePlanConsumer(target, printerName));
    return consumer;
}

// Only the first reason is kept and later calls leave failure_ as it is. Every call returns
// E_FAIL, so callers can return the result directly.
HRESULT CPagePlanConsumer::Fail(std::string why)
{
    if (failure_.empty())
        failure_ = std::move(why);
    return E_FAIL;
}

HRESULT CPagePlanConsumer::SendFixedDocumentSequence(IFixedDocumentSequence* sequence)
{
    if (!sequence)
        return E_POINTER;
    // The printer's defaults first, then what the job's ticket names over them.
    std::string defaults, error;
    // Reset here so that a second sequence starts from empty settings and not from the previous
    // one's.
    settings_ = {};
    // Without a printer name, or when the default ticket cannot be had, the job ticket alone
    // supplies the settings. Only a default ticket that is read but not understood fails the job.
    if (!printerName_.empty() && SUCCEEDED(PTGetDefaultPrintTicket(printerName_, &defaults)) &&
        !ReadJobOutputSettings(defaults, &settings_, &error))
        return Fail("the printer's default ticket: " + error);
    ComPtr<IPartPrintTicket> ticket;
    // A sequence without a ticket keeps the printer's settings; a ticket's settings are read over
    // them in the same settings_.
    if (SUCCEEDED(sequence->GetPrintTicket(ticket.Put())) && ticket) {
        std::string text;
        if (FAILED(ReadTicketText(ticket.Get(), &text)))
            return Fail("the job's print ticket " + TicketName(ticket.Get()) + " cannot be read");
        if (!ReadJobOutputSettings(text, &settings_, &error))
            return Fail("the job's print ticket " + TicketName(ticket.Get()) + ": " + error);
    }
    // Decided once per sequence; when false, every page and document goes straight to the target.
    holding_ = settings_.ChoosesOrReorders();
    return target_->SendFixedDocumentSequence(sequence);
}

HRESULT CPagePlanConsumer::SendFixedDocument(IFixedDocument* document)
{
    // While holding, only the first document reaches the target and later ones return S_OK unsent,
    // so all held pages go out inside that one document.
    if (holding_ && documentSent_)
        return S_OK;
    documentSent_ = true;
    return target_->SendFixedDocument(document);
}

HRESULT CPagePlanConsumer::SendFixedPage(IFixedPage* page)
{
    if (!holding_)
        return target_->SendFixedPage(page);
    if (!page)
        return E_POINTER;
    return GuardResult([&] {
        HeldSide side{page, {}};
        // If Stow fails, the page keeps its markup and is not added to held_.
        if (FAILED(spill_.Stow(page, &side.markup)))
            return Fail(PageName(page) + ": its markup cannot be set aside in a temporary file (" + GetTempPathW() + ")");
        // A side's index in held_ is its arrival order, and that index is the side number plan.At
        // returns.
        held_.push_back(std::move(side));
        return S_OK;
    });
}

HRESULT CPagePlanConsumer::CloseSender()
{
    // held_ is cleared even when sending failed, which drops the page references. The target is
    // closed only after a successful send.
    HRESULT hr = holding_ ? SendPlanned() : S_OK;
    held_.clear();
    return SUCCEEDED(hr) ? target_->CloseSender() : hr;
}

HRESULT CPagePlanConsumer::SendPlanned()
{
    // sides is the number of pages actually received, so five held pages give a plan over sides 0
    // to 4. copies is forced to 1 so the plan makes a single pass.
    OutputRequest request = settings_.request;
    request.sides = held_.size();
    request.copies = 1;
    const COutputPlan plan(request);
    // For example, ranges "9-12" with page-set=odd over 4 sides gives "page-ranges=9-12 with
    // page-set=odd chooses none of the job's 4 sheet sides".
    if (plan.Empty() && !held_.empty()) {
        std::string asked;
        if (!settings_.ranges.empty())
            asked = "page-ranges=" + settings_.ranges;
        if (request.pageSet != PageSet::kAll)
            asked += std::string(asked.empty() ? "" : " with ") + "page-set=" + (request.pageSet == PageSet::kOdd ? "odd" : "even");
        return Fail(asked + " chooses none of the job's " + std::to_string(held_.size()) + " sheet sides");
    }
    HRESULT hr = S_OK;
    // last is the most recent real page sent, and a blank copies its paper. If the plan opens with
    // a blank, last is still null, SendBlankSide returns E_POINTER and the loop ends.
    ComPtr<IFixedPage> last;
    for (std::size_t i = 0; i < plan.Size() && SUCCEEDED(hr); ++i) {
        const std::size_t side = plan.At(i);
        if (side == kBlankSide) {
            hr = SendBlankSide(last.Get());
            continue;
        }
        // Each side goes out once: the stage lets go of it as it sends it.
        last = std::move(held_[side].page);
        // The markup goes back into the same page object that was stowed. A failed restore returns
        // at once, whatever hr holds.
        if (FAILED(spill_.Restore(last.Get(), held_[side].markup)))
            return Fail(PageName(last.Get()) + ": its markup cannot be read back from the temporary file");
        hr = target_->SendFixedPage(last.Get());
    }
    return hr;
}

HRESULT CPagePlanConsumer::SendBlankSide(IFixedPage* model)
{
    if (!model)
        return E_POINTER;
    return GuardResult([&] {
        const std::string modelName = PageName(model);
        // names_ gives each blank a fresh base, from which its ticket part (base + "_PT.xml") and
        // page part (base + ".xaml") are named.
        const std::string base = names_.Next("/Blank_side_", "");
        // The blank back takes its front's ticket, so that both sides are of one paper.
        ComPtr<IPartPrintTicket> ticket, copy;
        HRESULT hr = S_OK;
        // When the model has no ticket, copy stays null and the blank page is made without one.
        if (SUCCEEDED(model->GetPrintTicket(ticket.Put())) && ticket) {
            std::string text;
            ComPtr<IPrintWriteStream> stream;
            hr = ReadTicketText(ticket.Get(), &text);
            if (SUCCEEDED(hr))
                hr = target_->GetNewEmptyPart((base + "_PT.xml").c_str(), IPartPrintTicket::kIid, copy.PutVoid(), stream.Put());
            ULONG written = 0;
            if (SUCCEEDED(hr))
                hr = stream->WriteBytes(text.data(), static_cast<ULONG>(text.size()), &written);
            // The stream is closed whenever it was obtained, even after a failed read or write.
            if (stream)
                stream->Close();
            if (FAILED(hr))
                return Fail(modelName + ": its print ticket cannot be copied for the blank side behind it");
        }
        NewPagePart part;
        hr = MakeNewPagePart(target_.Get(), base + ".xaml", copy.Get(), &part);
        if (FAILED(hr))
            return Fail(modelName + ": the blank side behind it cannot be made");
        ComPtr<CPadPageWriter> writer;
        writer.Attach(new CPadPageWriter(part.stream.Get()));
        std::string reason;
        // The model's markup is parsed into the pad writer, which writes the blank page to
        // part.stream. The writer is released and the stream closed before hr is checked, so the
        // part is closed on both paths.
        hr = ParsePartMarkup(model, writer.Get(), &reason);
        writer.Reset();
        part.stream->Close();
        if (FAILED(hr))
            return Fail("the blank side behind " + reason);
        // The blank is sent directly after its front, through the same target.
        return target_->SendFixedPage(part.page.Get());
    });
}
