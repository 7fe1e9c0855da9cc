/*
 * Fills an OverlayContext for a header/footer. The ticket's records come first, then the
 * pipeline's printer handle. The spooler supplies the job's submission time and user when the job
 * is found. A language module is loaded when the text needs names.
 */
#include "prep/overlay/HeaderFooterContext.h"

#include "platform/com/Variant.h"
#include "prep/overlay/OverlayText.h"

namespace {

HPRINTER PrinterHandle(IPrintPipelinePropertyBag* propertyBag)
{
    CVariant value;
    // Only a 64-bit unsigned value is taken as the handle; a missing bag or property, or any other
    // type, gives null.
    if (!propertyBag || FAILED(propertyBag->GetProperty("PrinterHandle", &value)) || value.vt != VT_UI8)
        return nullptr;
    return reinterpret_cast<HPRINTER>(static_cast<std::uintptr_t>(value.ullVal));
}

bool JobId(IPrintPipelinePropertyBag* propertyBag, std::uint32_t* jobId)
{
    CVariant value;
    // Signed and unsigned ids are both accepted; ulVal reads the same 32 bits either way.
    if (!propertyBag || FAILED(propertyBag->GetProperty("PrintJobId", &value)) ||
        (value.vt != VT_I4 && value.vt != VT_UI4))
        return false;
    *jobId = value.ulVal;
    return true;
}

} // namespace

HRESULT ReadHeaderFooterContext(const CTicketDocument& document, IPrintPipelinePropertyBag* propertyBag,
                                OverlayContext* context)
{
    if (!context)
        return E_POINTER;
    // kind and propertyBag are set even when a ticket read below fails.
    context->kind = kHeaderFooterOverlay;
    context->propertyBag = propertyBag;
    HRESULT hr = ReadPageHeaderFooter(document, &context->headerFooter);
    if (SUCCEEDED(hr))
        hr = ReadPageScaling(document, &context->scaling);
    if (SUCCEEDED(hr))
        hr = ReadJobInfo(document, &context->jobInfo);
    if (FAILED(hr))
        return hr;

    context->printer = PrinterHandle(propertyBag);
    std::time_t seconds = std::time(nullptr);
    std::uint32_t jobId = 0;
    JobInfo job;
    // The user is the job's, as the spooler knows it: nobody is impersonated to learn it.
    if (context->printer && JobId(propertyBag, &jobId) && SUCCEEDED(GetJobW(context->printer, jobId, &job)) &&
        !job.document.empty()) {
        // The spooler's time replaces now only when the job was found and names a document.
        seconds = static_cast<std::time_t>(job.submittedUnixSeconds);
        context->jobUserName = job.userName;
    }
    localtime_r(&seconds, &context->time);
    // A module that does not load is reported when the text is built.
    if (NeedsLanguage(*context)) {
        auto language = std::make_shared<CLanguageResource>();
        // A failed load leaves context->language unset.
        if (SUCCEEDED(language->Load(context->printer, propertyBag)))
            context->language = std::move(language);
    }
    return S_OK;
}
