#pragma once
// The RIP filter: the last filter of a printing chain. It forwards no parts; every page goes to the
// device converter (PRNCORE and XPSFEED of the driver) as a DEVMODE, page values and its markup,
// and what the converter delivers is written to the printer stream as it arrives.
#include <cstdint>
#include <memory>
#include <span>
#include <string>
#include <vector>

#include "framework/FilterBase.h"
#include "framework/PartDispatcher.h"
#include "framework/TicketMemo.h"
#include "platform/desktop/AsyncNotify.h"
#include "rip/ConverterRecordReader.h"
#include "rip/DecodedImageCache.h"
#include "rip/ManualDuplexFileList.h"
#include "rip/PageDeviceRecord.h"
#include "rip/PrnCoreLibrary.h"
#include "rip/XpsFeedLibrary.h"

class CXmlDocument;

// The name the RIP filter's messages carry.
inline constexpr char kRipFilterName[] = "ripfilter";

class CRipFilter final : public CFilterBase, private CPartDispatcher {
public:
    // Loads PRNCORE from the driver directory.
    CRipFilter();

    // Runs the job: opens the converter, converts every page, closes the converter, closes the
    // printer stream. Answers S_OK also for a failed job, which is reported to the pipeline through
    // RequestShutdown instead (a cancellation is not a failure); E_FAIL, with RequestShutdown, when
    // PRNCORE could not be loaded.
    HRESULT StartOperation() override;

    // Called by PRNCORE with this filter as context: reassembles the records and writes the device
    // data. Answers the result of the last write (S_OK when there was none).
    static std::int32_t WriteConverterOutput(const void* buffer, std::uint32_t count, void* context);
    // Stores 0 (go on) and answers 1.
    static std::int32_t ConverterPollCallback(std::uint8_t* stop);

protected:
    ~CRipFilter() override;

    // The part hooks, called only by StartOperation; a null part gives E_POINTER.
    // Converts the page; S_FALSE (page skipped) when its ticket cannot be found.
    HRESULT OnFixedPage(IFixedPage* page) override;
    HRESULT OnFixedDocument(IFixedDocument* document) override;
    HRESULT OnFixedDocumentSequence(IFixedDocumentSequence* sequence) override;
    // The package part and parts of no known kind: dropped.
    HRESULT OnXpsDocument(IXpsDocument* document) override;
    HRESULT OnXpsUnknown(IUnknown* part) override;
    // Closes the converter; its last output is still written.
    virtual HRESULT OnEndOfParts();
    // Reader, printer stream and the converter's control, conversion and feed handles.
    virtual HRESULT ConnectReaderWriter();

private:
    void ReportProgress(EXpsJobConsumption update);
    HRESULT ConvertPage(IFixedPage* page);
    // PTConvertPrintTicketToDevMode on ticket; *devMode is released with PTReleaseMemory. On failure
    // *message holds the provider's reason (may be empty).
    HRESULT ConvertTicketToDevMode(CXmlDocument* ticket, DEVMODE** devMode, std::uint32_t* size, std::string* message);
    struct PageTicketDevice;
    // The page's DEVMODE and page values from its ticket; on failure failureReason says why.
    HRESULT ReadTicketDevice(CXmlDocument* ticket, const std::string& pageName, PageTicketDevice* made);
    // Builds the page values from the page's ticket and the output properties.
    HRESULT ReadPageDevice(CXmlDocument* ticket, PageDeviceRecord* device);
    void ReadOutputProperties();
    std::string EncoderPath();
    std::string JobDocumentName();
    void WriteDeviceData(std::span<const std::uint8_t> bytes);
    // Tells the user why the job ends (the host's messages) and the pipeline (RequestShutdown).
    void ReportFailure(HRESULT hr, const std::string& reason);

    // Manual duplex (RipFilter_duplex.cpp).
    // Opens the channel to the user's desktop through the pipeline's class factory; S_OK and
    // nothing done without a class factory.
    HRESULT OpenAsyncUiChannel();
    // Hands the file list to the user's desktop: a request to start the manual-duplex program
    // ("VxmdFileName64") with it. E_POINTER without a channel; a program name that is not a plain
    // file name, or texts that do not fit the request, are refused.
    HRESULT SendManualDuplexRequest(const std::string& fileListPath);
    // At the end of a job: a job that went through and listed files sends the request; otherwise,
    // or when the request fails, the list and its files are removed. The failure of the file list
    // or of the request, S_OK otherwise.
    HRESULT FinishManualDuplex();

    ComPtr<IPrintWriteStream> writer;
    ComPtr<IXpsDocumentProvider> reader;
    ComPtr<IPrintPipelineProgressReport> progress;  // the pipeline's, while a job runs; may be null
    PrnCoreLibrary prnCore;
    // Whether the driver lets XPSFEED stay loaded for the job (kKeepXpsFeedLoadedProperty), and the
    // library so kept from the first page to the end of the job.
    bool keepXpsFeedLoaded = false;
    std::unique_ptr<XpsFeedLibrary> jobXpsFeed;
    // The images served to the converter in this job.
    CDecodedImageCache decodedImages{kDecodedImageBudget};
    void* controlHandle = nullptr;
    void* conversionHandle = nullptr;
    void* feedHandle = nullptr;
    ConverterRecordReader records;
    // The files the converter wrote for manual duplex; removed with the filter unless handed over.
    CManualDuplexFileList fileList;
    ComPtr<IPrintAsyncNotify> asyncNotify;           // may be null
    ComPtr<IPrintAsyncNotifyChannel> asyncChannel;  // may be null
    // The first failed write of device data: the printer stream has a hole, so the job fails.
    HRESULT writeFailure = S_OK;
    std::int32_t outputBitsPixel = 8;
    std::int32_t outputPlanes = 3;
    std::int32_t portraitRotation = 0;
    std::int32_t landscapeRotation = 270;
    // Why the last hook failed, for the user.
    std::string failureReason;
    // What the last page's ticket gave the converter: its DEVMODE and page values.
    struct PageTicketDevice {
        std::vector<std::uint8_t> devMode;
        PageDeviceRecord device;
    };
    CTicketMemo<PageTicketDevice> ticketDevice;
};
