#pragma once
// The writer of the filter before the output (the finisher's, as a rule) when the job asks for some
// of its pages, odd or even sides or the last sheet first: it holds the sheet sides as references,
// their markup moved into a temporary file (PageMarkupSpill.h), and at the end of the job sends them in the order of the plan
// (geometry/OutputPlan.h), with an empty page of its sheet's paper where a sheet needs a blank
// back. A job that asks for none of this passes through as it comes. Copies are left to the job
// ticket (the device makes them from the device mode).
//
// The documents of a held job become one, as a booklet's do: its pages change places across them.
#include <string>
#include <vector>

#include "host/runner/JobOutputSettings.h"
#include "host/runner/PageMarkupSpill.h"
#include "parts/NewPagePart.h"
#include "platform/com/ComBase.h"
#include "platform/com/ComPtr.h"
#include "platform/pipeline/XpsDocumentFlow.h"

class CPagePlanConsumer final : public CComBase<IXpsDocumentConsumer> {
public:
    // printerName's default ticket completes the job ticket's settings.
    static ComPtr<CPagePlanConsumer> Create(IXpsDocumentConsumer* target, const std::string& printerName);

    HRESULT SendXpsUnknown(IUnknown* part) override { return target_->SendXpsUnknown(part); }
    HRESULT SendXpsDocument(IXpsDocument* document) override { return target_->SendXpsDocument(document); }
    HRESULT SendFixedDocumentSequence(IFixedDocumentSequence* sequence) override;
    HRESULT SendFixedDocument(IFixedDocument* document) override;
    HRESULT SendFixedPage(IFixedPage* page) override;
    HRESULT CloseSender() override;
    HRESULT GetNewEmptyPart(const char* uri, REFIID iid, void** part, IPrintWriteStream** stream) override
    {
        return target_->GetNewEmptyPart(uri, iid, part, stream);
    }

    // Why the job cannot come out as asked (no page chosen, a ticket that cannot be read); empty
    // while all is well. Read once the sending filter's thread has been joined.
    const std::string& Failure() const { return failure_; }

private:
    CPagePlanConsumer(IXpsDocumentConsumer* target, std::string printerName)
        : target_(target), printerName_(std::move(printerName))
    {
    }

    HRESULT Fail(std::string why);
    // The held sides in the planned order.
    HRESULT SendPlanned();
    // An empty page of model's paper, with a copy of its ticket.
    HRESULT SendBlankSide(IFixedPage* model);

    ComPtr<IXpsDocumentConsumer> target_;
    const std::string printerName_;
    JobOutputSettings settings_;
    bool holding_ = false;
    bool documentSent_ = false;
    struct HeldSide {
        ComPtr<IFixedPage> page;
        CPageMarkupSpill::Slot markup;
    };
    std::vector<HeldSide> held_;
    CPageMarkupSpill spill_;
    CNewPartNames names_;
    std::string failure_;
};
