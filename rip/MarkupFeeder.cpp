/*
 * A SAX handler that hands page markup to XPSFEED as it is parsed. Feed first checks that the
 * library loaded, then parses the part. For a page, startDocument registers the resource callbacks
 * and sends the device values. The element calls then open and close each element on the
 * converter. When a ResourceDictionary with a Source ends, a second feeder sharing the page, the
 * handles and the library feeds the named dictionary in place.
 */
#include "rip/MarkupFeeder.h"

#include "markup/PartMarkup.h"
#include "parts/PartReference.h"
#include "platform/com/XDException.h"
#include "rip/EightBitText.h"
#include "rip/ResourceCallbacks.h"

namespace {

constexpr std::string_view kResourceDictionary = "ResourceDictionary";
constexpr std::string_view kImageBrush = "ImageBrush";
// Elements fed between two looks at the job's status besides those at image brushes: a page of
// plain paths would otherwise run to its end after a cancellation, however long it is.
constexpr std::uint32_t kElementsPerCancellationCheck = 256;

} // namespace

// xpsFeed binds to *ownFeed when nothing is kept; this works because ownFeed is declared before
// xpsFeed and so is built first.
CMarkupFeeder::CMarkupFeeder(IFixedPage* page_, const PageDeviceRecord& device_, void* controlHandle_,
                             void* feedHandle_, bool pageSetup_, const std::string& printerName,
                             std::uint32_t jobId_, const XpsFeedLibrary* keptFeed_)
    : page(page_), keptFeed(keptFeed_), ownFeed(keptFeed_ ? nullptr : std::make_unique<const XpsFeedLibrary>()),
      xpsFeed(keptFeed_ ? *keptFeed_ : *ownFeed), pageSetup(pageSetup_), device(device_),
      controlHandle(controlHandle_), feedHandle(feedHandle_), jobId(jobId_)
{
    // When the printer cannot be opened, printer stays null and JobCancelled always answers false,
    // so the feed goes on without cancellation checks.
    if (!printerName.empty() && FAILED(OpenPrinterW(printerName, &printer)))
        printer = nullptr;
}

CMarkupFeeder::~CMarkupFeeder()
{
    if (printer)
        ClosePrinter(printer);
}

HRESULT CMarkupFeeder::Feed(IPartBase* part, std::string* errorMessage)
{
    // A library that failed to load is reported with its own failure text before any markup is
    // parsed.
    if (FAILED(xpsFeed.module.Result())) {
        if (errorMessage)
            *errorMessage = xpsFeed.module.Failure();
        return E_FAIL;
    }
    return ParsePartMarkup(part, this, errorMessage);
}

HRESULT CMarkupFeeder::startDocument()
{
    // A dictionary feeder skips this, because the page's feeder has already sent the callbacks and
    // device values on the same feedHandle.
    if (!pageSetup)
        return S_OK;
    // A converter that refuses the page's resources or values cannot draw the page.
    if (!xpsFeed.XpsSetConvResAPI(feedHandle, page.Get(), GetXPSFontData, GetXPSICCData, GetXPSImageData, nullptr,
                                  nullptr))
        return E_FAIL;
    const PageDeviceRecord& d = device;
    if (!xpsFeed.XpsSetPageDevice(feedHandle, 1, 1, d.width, d.height, 0, 0, d.width, d.height, d.resolutionX,
                                  d.resolutionY, d.rotationCode, 0, 4, 100, d.height, d.height, d.planeCode,
                                  d.outputPlanes, d.outputBitsPixel))
        return E_FAIL;
    return S_OK;
}

HRESULT CMarkupFeeder::startElement(std::string_view, std::string_view, std::string_view qName,
                                    SaxAttributes attributes)
{
    // An element without a name is refused before anything reaches the converter.
    if (qName.empty())
        return E_INVALIDARG;
    return GuardResult([&]() -> HRESULT {
        // The name is kept so that endElement can tell an element ended right after its own start
        // from one that had children.
        lastElement.assign(qName);
        if (!xpsFeed.XPSStartElem(CEightBitText(qName).CStr(), feedHandle))
            return E_FAIL;
        elementOpen = true;
        // The converter takes the attributes last to first. Namespace declarations are not
        // attributes of the element and are not passed.
        for (auto it = attributes.rbegin(); it != attributes.rend(); ++it) {
            if (it->qName == "xmlns" || it->qName.starts_with("xmlns:"))
                continue;
            const CEightBitText name(it->qName);
            std::int32_t accepted = 0;
            // Only UnicodeString goes as UTF-16, so its characters above U+00FF survive; any other
            // value goes as 8-bit text, which such characters would empty.
            if (it->qName == "UnicodeString") {
                const std::u16string value = Utf8ToUtf16(it->value);
                accepted = xpsFeed.XPSReadAtt(name.CStr(), value.c_str(), feedHandle);
            } else {
                accepted = xpsFeed.XPSReadAtt(name.CStr(), CEightBitText(it->value).CStr(), feedHandle);
            }
            if (!accepted)
                return E_FAIL;
            // Only the page's own references are followed: a remote dictionary may not name
            // another, and following one that names itself would never end.
            if (pageSetup && qName == kResourceDictionary && it->qName == "Source") {
                dictionaryPending = true;
                dictionarySource.assign(it->value);
            }
        }
        return S_OK;
    });
}

HRESULT CMarkupFeeder::endElement(std::string_view, std::string_view, std::string_view qName)
{
    return GuardResult([&]() -> HRESULT {
        // For <A><B/></A>, B ends with XPSEndCurElem because it is the element still open, while A
        // ends by name because B's end cleared elementOpen.
        const std::int32_t accepted = qName == lastElement && elementOpen
                                          ? xpsFeed.XPSEndCurElem(feedHandle)
                                          : xpsFeed.XPSEndElem(CEightBitText(qName).CStr(), feedHandle);
        // Every end is counted, and the suffix match also catches prefixed names such as
        // "x:ImageBrush". Each check resets the count, so 256 ends are counted from the last check
        // of either kind.
        const bool due = ++elementsSinceCheck == kElementsPerCancellationCheck || qName.ends_with(kImageBrush);
        if (due) {
            elementsSinceCheck = 0;
            // Cancellation is looked at before the converter's answer, so a cancelled job reports
            // the cancellation even when the converter also refused the end.
            if (JobCancelled())
                return HRESULT_FROM_WIN32(ERROR_PRINT_CANCELLED);
        }
        if (!accepted) {
            elementOpen = false;
            return E_FAIL;
        }
        if (dictionaryPending && qName == kResourceDictionary) {
            // A page printed without its resources loses content, so a dictionary that cannot be
            // fed ends the page, whatever is wrong with its Source.
            dictionaryPending = false;
            elementOpen = false;
            std::string why;
            // The dictionary is fed only after its own element has ended on the converter, so its
            // content follows the element in the stream.
            if (const HRESULT hr = FeedRemoteDictionary(&why); FAILED(hr))
                return Fail(hr, "ResourceDictionary Source \"" + dictionarySource + "\" " + why);
        }
        elementOpen = false;
        return S_OK;
    });
}

bool CMarkupFeeder::JobCancelled() const
{
    if (!printer)
        return false;
    JobInfo job;
    // A GetJobW failure counts as not cancelled; only the deleting and deleted states stop the
    // feed.
    return SUCCEEDED(GetJobW(printer, jobId, &job)) && (job.status & (JOB_STATUS_DELETING | JOB_STATUS_DELETED));
}

HRESULT CMarkupFeeder::FeedRemoteDictionary(std::string* why)
{
    std::string pageName;
    HRESULT hr = page->GetUri(&pageName);
    if (FAILED(hr))
        return hr;
    // The Source is resolved against the page's own URI, so a relative reference is relative to
    // the page.
    const ResolvedPartReference source = ResolvePartReference(pageName, dictionarySource);
    if (source.target != PartReferenceTarget::Part) {
        *why = "does not name a part of the package";
        return HRESULT_FROM_WIN32(ERROR_INVALID_DATA);
    }
    ComPtr<IUnknown> part;
    ComPtr<IPartResourceDictionary> dictionary;
    // Only parts that are resources of this page are found, so a Source that names any other part
    // fails here.
    hr = page->GetPagePart(source.partName.c_str(), part.Put());
    if (FAILED(hr)) {
        *why = "names " + source.partName + ", which is not a resource of the page";
        return hr;
    }
    hr = QueryTo(part.Get(), &dictionary);
    if (FAILED(hr)) {
        *why = "names " + source.partName + ", which is not a resource dictionary";
        return hr;
    }
    ComPtr<CMarkupFeeder> feeder;
    // The nested feeder has pageSetup off and no printer name, so it sends no page values and
    // makes no cancellation checks. It reuses keptFeed, and when this feeder loaded its own
    // library, the nested one loads another.
    feeder.Attach(
        new CMarkupFeeder(page.Get(), PageDeviceRecord{}, controlHandle, feedHandle, false, {}, 0, keptFeed));
    std::string reason;
    hr = feeder->Feed(dictionary.Get(), &reason);
    if (FAILED(hr))
        *why = "could not be fed: " + (reason.empty() ? FormatHresult(hr) : reason);
    return hr;
}
