// One page through the converter: DEVMODE from its ticket, page values, then its markup.
#include <memory>

#include "framework/TicketDocument.h"
#include "platform/com/XDException.h"
#include "rip/MarkupFeeder.h"
#include "rip/PageDeviceCodes.h"
#include "rip/RipFilter.h"
#include "tickets/PageMediaSizeRecord.h"

namespace {

// The deleter lets ReadTicketDevice free the provider's DEVMODE with PTReleaseMemory on every
// return path.
struct DevModeRelease {
    void operator()(DEVMODE* devMode) const { PTReleaseMemory(devMode); }
};

// Landscape (0) and ReverseLandscape (2) turn by LandscapeRotation.
bool IsLandscape(std::int32_t orientation) { return orientation == 0 || orientation == 2; }

// Why the page's own ticket could not be taken, naming the ticket part: the store answers E_FAIL
// for a ticket that does not parse and the provider's code for one it refused.
std::string PageTicketFault(IFixedPage* page, HRESULT hr)
{
    std::string ticketName;
    ComPtr<IPartPrintTicket> ticketPart;
    // The URI is added only when the ticket part and a non-empty URI can be read, giving for
    // example "its print ticket <uri> does not parse" or, without a URI, "its print ticket does
    // not parse".
    if (SUCCEEDED(page->GetPrintTicket(ticketPart.Put())) && ticketPart && SUCCEEDED(ticketPart->GetUri(&ticketName)) &&
        !ticketName.empty())
        ticketName = " " + ticketName;
    return "its print ticket" + ticketName + (hr == E_FAIL ? " does not parse" : " could not be merged");
}

} // namespace

HRESULT CRipFilter::OnFixedPage(IFixedPage* page)
{
    if (!page)
        return E_POINTER;
    // Progress is reported before the conversion, so a page that fails or is skipped is still
    // counted as added.
    ReportProgress(XpsJob_FixedPageAdded);
    return GuardResult([&] { return ConvertPage(page); });
}

HRESULT CRipFilter::ConvertPage(IFixedPage* page)
{
    std::string pageName;
    if (FAILED(page->GetUri(&pageName)) || pageName.empty())
        pageName = "page " + std::to_string(pagesInJob);

    HRESULT hr = ticketStore.UpdatePageTicket(page);
    // ResultNotFound here is not an error; GetScopeTicket below decides whether the page has a
    // ticket.
    if (FAILED(hr) && hr != ResultNotFound) {
        failureReason = pageName + ": " + PageTicketFault(page, hr);
        return hr;
    }
    CXmlDocument* ticket = nullptr;
    hr = ticketStore.GetScopeTicket(TicketScope::Page, &ticket);
    // Most pages carry the ticket of the page before: what it gives the converter is kept.
    const PageTicketDevice* ticketGives = SUCCEEDED(hr) ? ticketDevice.Find(*ticket) : nullptr;
    if (!ticketGives) {
        PageTicketDevice made;
        if (SUCCEEDED(hr))
            hr = ReadTicketDevice(ticket, pageName, &made);
        else if (hr != ResultNotFound)
            failureReason = pageName + ": its print ticket could not be turned into a device mode";
        // ResultNotFound, whether from GetScopeTicket or from ReadTicketDevice, skips the page
        // without setting failureReason.
        if (hr == ResultNotFound)
            return S_FALSE;  // no ticket for the page: it is skipped and the job goes on
        if (FAILED(hr))
            return hr;
        // made has been moved into the memo, so ticketGives is looked up again and points at the
        // memo's copy.
        ticketDevice.Keep(*ticket, std::move(made));
        ticketGives = ticketDevice.Find(*ticket);
    }
    const std::vector<std::uint8_t>& devMode = ticketGives->devMode;
    const auto devModeSize = static_cast<std::uint32_t>(devMode.size());
    // The DEVMODE is set again for every page, including when it came from the memo.
    if (!prnCore.DevModeSet(reinterpret_cast<const DEVMODE*>(devMode.data()), devModeSize, controlHandle)) {
        failureReason = pageName + ": the converter refused the page's device mode (DevModeSet)";
        return E_FAIL;
    }

    // The job's XPSFEED is created on the first page and then reused; when the driver does not
    // allow this, null is passed.
    if (keepXpsFeedLoaded && !jobXpsFeed)
        jobXpsFeed = std::make_unique<XpsFeedLibrary>();
    ComPtr<CMarkupFeeder> feeder;
    feeder.Attach(new CMarkupFeeder(page, ticketGives->device, controlHandle, feedHandle, true, printerName, jobId,
                                    jobXpsFeed.get()));
    std::string reason;
    // The binding lasts until this function returns, so the job's image cache covers the whole
    // feed of this page.
    const CPageImageCacheBinding imagesOfTheJob(page, &decodedImages);
    hr = feeder->Feed(page, &reason);
    // The feeder's own reason takes precedence. A write failure caught by WriteConverterOutput
    // during the feed still fails a page whose feed succeeded.
    if (FAILED(hr))
        failureReason = reason.empty() ? pageName + ": the converter did not take the page" : reason;
    else if (FAILED(writeFailure)) {
        hr = writeFailure;
        failureReason = pageName + ": the device data could not be written";
    }
    return hr;
}

HRESULT CRipFilter::ReadTicketDevice(CXmlDocument* ticket, const std::string& pageName, PageTicketDevice* made)
{
    std::unique_ptr<DEVMODE, DevModeRelease> devMode;
    std::uint32_t devModeSize = 0;
    std::string providerMessage;
    DEVMODE* converted = nullptr;
    HRESULT hr = ConvertTicketToDevMode(ticket, &converted, &devModeSize, &providerMessage);
    // The DEVMODE is owned at once, so it is released on the failure returns as well.
    devMode.reset(converted);
    if (hr == ResultNotFound)
        return hr;
    if (FAILED(hr)) {
        failureReason = pageName + ": its print ticket could not be turned into a device mode" +
                        (providerMessage.empty() ? "" : ": " + providerMessage);
        return hr;
    }
    const auto* bytes = reinterpret_cast<const std::uint8_t*>(devMode.get());
    // The bytes are copied so that the memo keeps the DEVMODE after the provider's memory has been
    // released.
    made->devMode.assign(bytes, bytes + devModeSize);
    hr = ReadPageDevice(ticket, &made->device);
    if (FAILED(hr))
        failureReason = pageName + ": its print ticket could not be read";
    return hr;
}

HRESULT CRipFilter::ConvertTicketToDevMode(CXmlDocument* ticket, DEVMODE** devMode, std::uint32_t* size,
                                           std::string* message)
{
    if (!ticket || !devMode || !size || !message)
        return E_POINTER;
    HPTPROVIDER provider = ticketStore.Provider();
    // Without a provider the result is ResultNotAvailable, which is not ResultNotFound, so the
    // page fails instead of being skipped.
    if (!provider)
        return ResultNotAvailable;
    ComPtr<IStream> stream;
    HRESULT hr = ticket->GetStream(stream.Put());
    if (FAILED(hr))
        return hr;
    CBstr providerMessage;
    // The conversion uses job scope over the user's default DEVMODE; message is filled in only on
    // failure.
    hr = PTConvertPrintTicketToDevMode(provider, stream.Get(), kUserDefaultDevmode, kPTJobScope, size, devMode,
                                       providerMessage.Put());
    if (FAILED(hr))
        *message = providerMessage.Utf8();
    return hr;
}

HRESULT CRipFilter::ReadPageDevice(CXmlDocument* ticket, PageDeviceRecord* device)
{
    CTicketDocument document("PrintTicket", privateNamespace, ticket);
    PageMediaSizeRecord media;
    const HRESULT hr = ReadPageMediaSize(document, &media);
    if (FAILED(hr))
        return hr;
    std::int32_t x = 0;
    std::int32_t y = 0;
    // read is true only when both axes came from the ticket; ConverterResolution receives read
    // together with whatever x and y hold.
    const bool read = SUCCEEDED(document.GetScoredPropertyInt("PageResolution", "ResolutionX", &x)) &&
                      SUCCEEDED(document.GetScoredPropertyInt("PageResolution", "ResolutionY", &y));
    const PageResolution resolution = ConverterResolution(read, x, y);

    device->width = media.width;
    device->height = media.height;
    device->resolutionX = resolution.x;
    device->resolutionY = resolution.y;
    // Landscape and ReverseLandscape take landscapeRotation (270 unless the output properties
    // change it); every other orientation takes portraitRotation (0).
    device->rotationCode = RotationCode(IsLandscape(media.orientation), portraitRotation, landscapeRotation);
    device->planeCode = PlaneCode(outputPlanes);
    device->outputPlanes = outputPlanes;
    device->outputBitsPixel = outputBitsPixel;
    return S_OK;
}
