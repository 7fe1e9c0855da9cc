/*
 * Runs one print job through the converter as the last filter of the pipeline. StartOperation
 * checks the loaded converter module, reads pipeline properties and enters a COM apartment. It
 * then opens the converter's job, conversion and feed handles, prepares the job ticket and
 * dispatches the job's parts, after which OnEndOfParts closes the conversion and the job.
 * failureReason is set by whichever step fails, and StartOperation reports it. Cleanup runs in one
 * place at the end, whether the job succeeded or not.
 */
#include "rip/RipFilter.h"

#include "framework/TraceControl.h"
#include "platform/com/XDException.h"
#include "platform/com/Apartment.h"
#include "platform/messages/FilterMessages.h"
#include "platform/printticket/PrintTicketProvider.h"
#include "platform/spooler/Spooler.h"
#include "rip/ModuleDirectory.h"

namespace {

// Converter records hold at most 255 characters and a terminator.
void CopyRecordText(char16_t (&target)[256], const std::string& utf8)
{
    std::u16string text = Utf8ToUtf16(utf8);
    // For example, a text of 300 units keeps 255 of them, or 254 when unit 254 is a high
    // surrogate, and the terminator goes right after.
    if (text.size() > 255) {
        // A surrogate pair is kept whole or not at all.
        text.resize(text[254] >= 0xD800 && text[254] < 0xDC00 ? 254 : 255);
    }
    std::copy(text.begin(), text.end(), target);
    target[text.size()] = u'\0';
}

bool IsCancellation(HRESULT hr) { return hr == HRESULT_FROM_WIN32(ERROR_PRINT_CANCELLED); }

} // namespace

CRipFilter::CRipFilter() = default;

CRipFilter::~CRipFilter() = default;

HRESULT CRipFilter::StartOperation()
{
    // A module that failed to load ends the job before anything else is opened.
    if (FAILED(prnCore.module.Result())) {
        ReportFailure(prnCore.module.Result(), prnCore.module.Failure());
        MarkFinished();
        return E_FAIL;
    }
    ReadOutputProperties();
    OpenAsyncUiChannel();
    if (CVariant value; propertyBag && SUCCEEDED(propertyBag->GetProperty("ProgressReport", &value)) &&
                        value.vt == VT_UNKNOWN)
        QueryTo(value.punkVal, &progress);

    // The apartment spans the whole job, and CoUninitialize runs only when this call succeeded.
    const HRESULT apartment = CoInitializeEx(nullptr, COINIT_APARTMENTTHREADED);
    HRESULT hr = apartment;
    if (SUCCEEDED(hr))
        hr = GuardResult([&] { return ConnectReaderWriter(); });
    // Each step runs only if every step before it succeeded, and each step sets its own reason.
    if (SUCCEEDED(hr)) {
        hr = GuardResult([&] { return PrepareJobTicket(); });
        if (FAILED(hr))
            failureReason = "the job's print ticket could not be prepared";
    }
    if (SUCCEEDED(hr)) {
        hr = DispatchParts(reader.Get(), finished);
        // A reason already recorded for a failed part is kept.
        if (FAILED(hr) && failedPart.empty())
            failureReason = "the next part of the job could not be read";
        if (SUCCEEDED(hr))
            hr = GuardResult([&] { return OnEndOfParts(); });
    }
    // Cleanup runs on success and failure alike. The feed and cached images go before the writer
    // is closed, and the progress report is detached from the property bag.
    jobXpsFeed.reset();
    decodedImages.Clear();
    // What the converter delivered stays delivered, also when the job failed.
    if (writer)
        writer->Close();
    progress = nullptr;
    if (propertyBag)
        propertyBag->DeleteProperty("ProgressReport");
    if (SUCCEEDED(apartment))
        CoUninitialize();

    if (FAILED(hr)) {
        // A cancellation, or a job already finished, is only traced; every other failure is
        // reported.
        if (finished || IsCancellation(hr))
            TraceEvent(kTraceFlagParts, "the job was cancelled");
        else
            ReportFailure(hr, failureReason.empty() ? "the job could not be converted" : failureReason);
    }
    MarkFinished();
    // The pipeline learns of a failure through RequestShutdown, never through this result.
    return S_OK;
}

void CRipFilter::ReportProgress(EXpsJobConsumption update)
{
    if (progress)
        progress->ReportProgress(update);
}

HRESULT CRipFilter::OnFixedDocument(IFixedDocument* document)
{
    if (!document)
        return E_POINTER;
    ReportProgress(XpsJob_FixedDocumentAdded);
    const HRESULT hr = ticketStore.UpdateDocumentTicket(document);
    // A failed merge stores a reason naming documentCount, which StartOperation reports.
    if (FAILED(hr))
        failureReason = "the print ticket of document " + std::to_string(documentCount) + " could not be merged";
    return hr;
}

HRESULT CRipFilter::OnFixedDocumentSequence(IFixedDocumentSequence* sequence)
{
    if (!sequence)
        return E_POINTER;
    ReportProgress(XpsJob_DocumentSequenceAdded);
    const HRESULT hr = ticketStore.UpdateJobTicket(sequence);
    if (FAILED(hr))
        failureReason = "the job's print ticket could not be merged";
    return hr;
}

HRESULT CRipFilter::OnXpsDocument(IXpsDocument* document) { return document ? S_OK : E_POINTER; }

HRESULT CRipFilter::OnXpsUnknown(IUnknown* part) { return part ? S_OK : E_POINTER; }

HRESULT CRipFilter::OnEndOfParts()
{
    // Both closes are made whatever the first answered, so that the converter lets go of the job;
    // the first refusal names the cause.
    const char* refused = nullptr;
    // XPSFEED goes before the converter closes, as it does after every page when it is not kept.
    jobXpsFeed.reset();
    // std::exchange clears each handle before its close is made, so no handle is closed twice. The
    // feed handle is dropped along with the conversion.
    if (conversionHandle && !prnCore.PrnCtrlXPS2SPDLClose(std::exchange(conversionHandle, nullptr)))
        refused = "PrnCtrlXPS2SPDLClose";
    feedHandle = nullptr;
    if (controlHandle && !prnCore.PrnCtrlClose(std::exchange(controlHandle, nullptr)) && !refused)
        refused = "PrnCtrlClose";
    // Every page was written when its conversion ended, so what failed here belongs to the close.
    HRESULT hr = S_OK;
    // A write failure outranks a refused close as the reported cause.
    if (FAILED(writeFailure)) {
        failureReason = "the device data the converter delivered while closing the job could not be written";
        hr = writeFailure;
    } else if (refused) {
        failureReason = std::string("the converter could not close the job (") + refused + ")";
        hr = E_FAIL;
    }
    // Back sides go to the user's desktop only from a job that closed soundly.
    if (FAILED(hr)) {
        fileList.Discard();
        return hr;
    }
    // Manual duplex finishes only here, after both closes succeeded.
    return FinishManualDuplex();
}

HRESULT CRipFilter::ConnectReaderWriter()
{
    // Checked before the converter is opened, so that its first output has a place to go.
    const HRESULT hr = RequestReaderWriter(&reader, &writer);
    // ResultNotAvailable sets no reason, so StartOperation falls back to its general message.
    if (hr == E_NOINTERFACE) {
        failureReason = "the RIP filter needs a part reader and a printer stream (it must be the last filter)";
        return E_FAIL;
    }
    if (FAILED(hr)) {
        if (hr != ResultNotAvailable)
            failureReason = "the pipeline gave no reader or writer";
        return hr;
    }

    ConverterJobInfo job{};
    job.size = kConverterJobInfoSize;
    CopyRecordText(job.printerName, printerName);
    // JobDocumentName also sets jobId, so it must run before jobId is copied into the record.
    CopyRecordText(job.documentName, JobDocumentName());
    job.jobId = jobId;
    job.one = 1;
    const std::string encoder = EncoderPath();

    // Each handle needs the one before it, and the failure message names the first one that is
    // missing.
    controlHandle = prnCore.PrnCtrlOpen("driverout", 0, encoder.c_str(), WriteConverterOutput, this, &job,
                                        ConverterPollCallback);
    if (controlHandle)
        conversionHandle = prnCore.PrnCtrlXPS2SPDLOpen(ConverterPollCallback, controlHandle);
    if (conversionHandle)
        feedHandle = prnCore.GetConvCntFromSPDLCnt(conversionHandle);
    if (!feedHandle) {
        failureReason = !controlHandle      ? "the converter did not open the job (PrnCtrlOpen)"
                        : !conversionHandle ? "the converter did not open the conversion (PrnCtrlXPS2SPDLOpen)"
                                            : "the converter gave no feed handle (GetConvCntFromSPDLCnt)";
        return E_FAIL;
    }
    return S_OK;
}

void CRipFilter::ReadOutputProperties()
{
    if (!propertyBag)
        return;
    const std::pair<const char*, std::int32_t*> properties[] = {{"OutputBitsPixel", &outputBitsPixel},
                                                                {"OutputPlanes", &outputPlanes},
                                                                {"PortraitRotation", &portraitRotation},
                                                                {"LandscapeRotation", &landscapeRotation}};
    for (const auto& [name, field] : properties) {
        CVariant value;
        // Only an S_OK answer holding a 32-bit integer sets a field; otherwise the field keeps
        // what it already held.
        if (propertyBag->GetProperty(name, &value) == S_OK && (value.vt == VT_I4 || value.vt == VT_UI4))
            *field = value.lVal;
    }
    // Reset for each job, and a value other than 0 or 1 leaves it false.
    keepXpsFeedLoaded = false;
    if (CVariant keep; propertyBag->GetProperty(kKeepXpsFeedLoadedProperty, &keep) == S_OK) {
        const bool flag = (keep.vt == VT_I4 || keep.vt == VT_UI4) && (keep.lVal == 0 || keep.lVal == 1);
        if (flag)
            keepXpsFeedLoaded = keep.lVal == 1;
        else
            ReportFilterWarning(kRipFilterName, std::string("the pipeline property ") + kKeepXpsFeedLoadedProperty +
                                                    " must be 0 or 1: XPSFEED is loaded for every page");
    }
}

std::string CRipFilter::EncoderPath()
{
    CVariant value;
    // An absent or non-string name gives an empty path.
    if (!propertyBag || propertyBag->GetProperty("EncDllName64", &value) != S_OK || value.vt != VT_BSTR)
        return {};
    // The encoder is installed beside the filter's own file.
    return RipModuleDirectory() + BstrToUtf8(value.bstrVal);
}

std::string CRipFilter::JobDocumentName()
{
    CVariant value;
    if (!propertyBag || FAILED(propertyBag->GetProperty("PrintJobId", &value)) ||
        (value.vt != VT_I4 && value.vt != VT_UI4))
        return {};
    // jobId stays set even when the printer or job lookup fails afterwards.
    jobId = value.ulVal;
    HPRINTER printer = nullptr;
    if (FAILED(OpenPrinterW(printerName, &printer)))
        return {};
    JobInfo job;
    const HRESULT hr = GetJobW(printer, jobId, &job);
    // The printer is closed before the answer is chosen, and a failed GetJobW gives an empty name.
    ClosePrinter(printer);
    return SUCCEEDED(hr) ? job.document : std::string();
}

void CRipFilter::ReportFailure(HRESULT hr, const std::string& reason)
{
    // The failure goes to the filter messages and the trace, and RequestShutdown then passes hr
    // on.
    ReportFilterFailure(kRipFilterName, reason + " (" + FormatHresult(hr) + ")");
    TraceEvent(kTraceFlagError, "%s (%s)", reason.c_str(), FormatHresult(hr).c_str());
    RequestShutdown(hr);
}
