// PRNCORE of the reference converter: opens and closes the job and takes the page DEVMODEs. Every
// call is written to the call log (docs/converter.md), delivered before the call returns.
#include <map>
#include <memory>
#include <mutex>
#include <new>
#include <type_traits>

#include "converter/ConverterSession.h"
#include "converter/JsonLine.h"

namespace {

// Jobs not closed (a job that failed before its end leaves the converter open) are freed when the
// library is unloaded. Each job runs on its own thread, but two jobs in one process share the list.
std::map<ConverterSession*, std::unique_ptr<ConverterSession>>& OpenSessions()
{
    // Keyed by the raw pointer handed out as the control handle, so PrnCtrlClose can find and free
    // it; destroying the map at unload frees what is left.
    static std::map<ConverterSession*, std::unique_ptr<ConverterSession>> sessions;
    return sessions;
}
// Taken for every insertion into and erasure from the map.
std::mutex openSessionsLock;

} // namespace

CONVERTER_EXPORT void* PrnCtrlOpen(const char* outputName, std::int32_t reserved, const char* encoderPath,
                                   WriteConverterOutputFn write, void* context, const ConverterJobInfo* job,
                                   ConverterPollCallbackFn poll)
{
    // A missing output function or a job record of another size fails without writing a line.
    if (!write || !job || job->size != kConverterJobInfoSize)
        return nullptr;
    auto* session = new (std::nothrow) ConverterSession(write, context);
    if (!session)
        return nullptr;
    {
        const std::lock_guard lock(openSessionsLock);
        // The map now owns the session; from here it is freed by PrnCtrlClose or at unload.
        OpenSessions().emplace(session, session);
    }
    // Logged as whatever the poll callback leaves in it, or as -1 when there is no callback.
    std::uint8_t stop = 1;
    if (poll)
        poll(&stop);
    // Null output and encoder paths are logged as empty strings; the printer and document names
    // are read to at most 256 code units.
    session->output.Deliver(CJsonLine("PrnCtrlOpen", session->output.LineBuffer())
                                .Utf8("output", outputName ? outputName : "")
                                .Number("reserved", reserved)
                                .Utf8("encoder", encoderPath ? encoderPath : "")
                                .Utf16("printer", job->printerName, 256)
                                .Utf16("document", job->documentName, 256)
                                .Number("jobId", job->jobId)
                                .Number("one", job->one)
                                .Number("poll", poll ? stop : -1)
                                .Finish());
    return session;
}

CONVERTER_EXPORT void* PrnCtrlXPS2SPDLOpen(ConverterPollCallbackFn poll, void* control)
{
    auto* session = static_cast<ConverterSession*>(control);
    // Only one conversion per session at a time: a second open fails without a log line.
    if (!session || session->conversionOpen)
        return nullptr;
    session->conversionOpen = true;
    session->output.Deliver(CJsonLine("PrnCtrlXPS2SPDLOpen", session->output.LineBuffer()).Number("poll", poll ? 1 : 0).Finish());
    return &session->conversion;
}

CONVERTER_EXPORT void* GetConvCntFromSPDLCnt(void* conversion)
{
    auto* handle = static_cast<ConverterConversion*>(conversion);
    // The feed handle is given out only while the conversion is open.
    if (!handle || !handle->session->conversionOpen)
        return nullptr;
    handle->session->output.Deliver(CJsonLine("GetConvCntFromSPDLCnt", handle->session->output.LineBuffer()).Finish());
    return &handle->session->feed;
}

CONVERTER_EXPORT std::int32_t DevModeSet(const DEVMODE* devMode, std::uint32_t size, void* control)
{
    auto* session = static_cast<ConverterSession*>(control);
    if (!session)
        return 0;
    // Runs before this page's line is built: when the page is a back side, the line itself goes
    // into the back side's file.
    session->manualDuplex.StartPage(devMode, size, session->output);
    CJsonLine line("DevModeSet", session->output.LineBuffer());
    line.Number("size", size);
    // Fields are read only from a whole DEVMODE; a size of 0 logs just the size and returns 0.
    const bool whole = devMode && size >= sizeof(DEVMODE);
    if (whole) {
        line.Number("dmSize", devMode->dmSize)
            .Number("driverExtra", devMode->dmDriverExtra)
            .Number("fields", devMode->dmFields)
            .Number("paperSize", devMode->dmPaperSize)
            .Number("paperWidth", devMode->dmPaperWidth)
            .Number("paperLength", devMode->dmPaperLength)
            .Number("orientation", devMode->dmOrientation)
            .Number("duplex", devMode->dmDuplex)
            .Number("printQuality", devMode->dmPrintQuality)
            .Number("yResolution", devMode->dmYResolution)
            .Number("color", devMode->dmColor)
            .Number("copies", devMode->dmCopies)
            .Utf16("formName", devMode->dmFormName, 32);
    }
    session->output.Deliver(line.Finish());
    return whole ? 1 : 0;
}

CONVERTER_EXPORT std::int32_t PrnCtrlXPS2SPDLClose(void* conversion)
{
    auto* handle = static_cast<ConverterConversion*>(conversion);
    if (!handle || !handle->session->conversionOpen)
        return 0;
    // Cleared first, so a second close returns 0 and GetConvCntFromSPDLCnt stops handing out the
    // feed.
    handle->session->conversionOpen = false;
    // The last back side is named before the close line, which then goes to the RIP filter rather
    // than into the file.
    handle->session->manualDuplex.Finish(handle->session->output);
    handle->session->output.Deliver(CJsonLine("PrnCtrlXPS2SPDLClose", handle->session->output.LineBuffer()).Finish());
    return 1;
}

CONVERTER_EXPORT std::int32_t PrnCtrlClose(void* control)
{
    auto* session = static_cast<ConverterSession*>(control);
    if (!session)
        return 0;
    // Names a back side left open when the conversion was never closed; when there is none it does
    // nothing.
    session->manualDuplex.Finish(session->output);
    session->output.Deliver(CJsonLine("PrnCtrlClose", session->output.LineBuffer()).Finish());
    const std::lock_guard lock(openSessionsLock);
    // Erasing frees the session, so its conversion and feed handles are dead afterwards; the line
    // above is delivered first because the channel is part of the session.
    OpenSessions().erase(session);
    return 1;
}

// Each export must have exactly the pointer type the API declares for it.
static_assert(std::is_same_v<decltype(&PrnCtrlOpen), PrnCtrlOpenFn>);
static_assert(std::is_same_v<decltype(&PrnCtrlXPS2SPDLOpen), PrnCtrlXPS2SPDLOpenFn>);
static_assert(std::is_same_v<decltype(&GetConvCntFromSPDLCnt), GetConvCntFromSPDLCntFn>);
static_assert(std::is_same_v<decltype(&DevModeSet), DevModeSetFn>);
static_assert(std::is_same_v<decltype(&PrnCtrlXPS2SPDLClose), PrnCtrlXPS2SPDLCloseFn>);
static_assert(std::is_same_v<decltype(&PrnCtrlClose), PrnCtrlCloseFn>);
