// XPSFEED of the reference converter: takes the page values and the page markup call by call and
// writes each call to the call log (docs/converter.md). Loaded anew for every page, or once for the
// job (KeepXpsFeedLoaded), so all state lives in the session behind the feed handle.
#include <type_traits>

#include "converter/ConverterSession.h"
#include "converter/JsonLine.h"

namespace {

// A null feed gives null, which each export below turns into a result of 0 before anything else is
// touched.
COutputChannel* Output(void* feed)
{
    auto* handle = static_cast<ConverterFeed*>(feed);
    return handle ? &handle->session->output : nullptr;
}

// Has no null check, because it is called only after Output has accepted the same feed.
CResourceRequests* Resources(void* feed) { return &static_cast<ConverterFeed*>(feed)->session->resources; }

// A markup call's line is gathered; the end of the page's root element delivers the page's lines.
void MarkupLine(void* feed, std::string_view line, int depthChange)
{
    // Start tags pass 1, end tags -1 and attributes 0. For FixedPage, Canvas, /Canvas, /FixedPage
    // the depth goes 1, 2, 1, 0, and reaching 0 flushes the page's gathered lines. An end at depth
    // 0 also flushes and leaves the depth at 0.
    ConverterSession& session = *static_cast<ConverterFeed*>(feed)->session;
    session.output.Gather(line);
    if (depthChange > 0)
        ++session.markupDepth;
    else if (depthChange < 0 && (session.markupDepth == 0 || --session.markupDepth == 0))
        session.output.Flush();
}

} // namespace

CONVERTER_EXPORT std::int32_t XpsSetConvResAPI(void* feed, void* page, GetXPSFontDataFn font, GetXPSICCDataFn icc,
                                              GetXPSImageDataFn image, void* reserved1, void* reserved2)
{
    COutputChannel* output = Output(feed);
    if (!output)
        return 0;
    // Delivered at once rather than gathered. Only presence is logged: page is 1 or 0, callbacks
    // counts the non-null callbacks (0 to 3), and reserved counts the non-null reserved pointers
    // (0 to 2).
    output->Deliver(CJsonLine("XpsSetConvResAPI", output->LineBuffer())
                        .Number("page", page ? 1 : 0)
                        .Number("callbacks", (font ? 1 : 0) + (icc ? 1 : 0) + (image ? 1 : 0))
                        .Number("reserved", (reserved1 ? 1 : 0) + (reserved2 ? 1 : 0))
                        .Finish());
    // Installs the new page's callbacks before any markup arrives. A depth of 0 makes the end of
    // the coming root element flush this page's lines.
    Resources(feed)->StartPage(page, font, icc, image);
    static_cast<ConverterFeed*>(feed)->session->markupDepth = 0;
    return 1;
}

CONVERTER_EXPORT std::int32_t XpsSetPageDevice(void* feed, std::uint8_t one, std::int32_t v1, std::int32_t width,
                                              std::int32_t height, std::int32_t v4, std::int32_t v5,
                                              std::int32_t width2, std::int32_t height2, std::int32_t resolutionX,
                                              std::int32_t resolutionY, std::int32_t rotationCode, std::int32_t v11,
                                              std::int32_t v12, std::int32_t v13, std::int32_t height3,
                                              std::int32_t height4, std::int32_t planeCode, std::int32_t planes,
                                              std::int32_t bitsPerPixel)
{
    COutputChannel* output = Output(feed);
    if (!output)
        return 0;
    // The named fields are repeated in values, which lists all 19 arguments in call order so the
    // unnamed ones are logged too.
    output->Deliver(CJsonLine("XpsSetPageDevice", output->LineBuffer())
                        .Number("width", width)
                        .Number("height", height)
                        .Number("resX", resolutionX)
                        .Number("resY", resolutionY)
                        .Number("rotation", rotationCode)
                        .Number("planeCode", planeCode)
                        .Number("planes", planes)
                        .Number("bitsPerPixel", bitsPerPixel)
                        .Numbers("values", {one, v1, width, height, v4, v5, width2, height2, resolutionX, resolutionY,
                                            rotationCode, v11, v12, v13, height3, height4, planeCode, planes,
                                            bitsPerPixel})
                        .Finish());
    return 1;
}

CONVERTER_EXPORT std::int32_t XPSStartElem(const char* name, void* feed)
{
    COutputChannel* output = Output(feed);
    if (!output || !name)
        return 0;
    // A null name is refused with 0 and logs nothing.
    MarkupLine(feed, CJsonLine("XPSStartElem", output->LineBuffer()).Latin1("name", name).Finish(), 1);
    return 1;
}

CONVERTER_EXPORT std::int32_t XPSReadAtt(const char* name, const void* value, void* feed)
{
    COutputChannel* output = Output(feed);
    if (!output || !name || !value)
        return 0;
    CJsonLine line("XPSReadAtt", output->LineBuffer());
    line.Latin1("name", name);
    // The value's encoding depends on the name: UTF-16 for UnicodeString, 8-bit text otherwise.
    if (std::string_view(name) == "UnicodeString")
        line.Utf16("value", static_cast<const char16_t*>(value));
    else
        line.Latin1("value", static_cast<const char*>(value));
    // Gathered before the resource requests, so the attribute's line comes ahead of the call lines
    // it causes.
    MarkupLine(feed, line.Finish(), 0);
    // UnicodeString values are UTF-16 text, not 8-bit resource names, so they are not scanned.
    if (std::string_view(name) != "UnicodeString")
        Resources(feed)->OnAttribute(name, static_cast<const char*>(value), *output);
    return 1;
}

CONVERTER_EXPORT std::int32_t XPSEndElem(const char* name, void* feed)
{
    COutputChannel* output = Output(feed);
    if (!output || !name)
        return 0;
    MarkupLine(feed, CJsonLine("XPSEndElem", output->LineBuffer()).Latin1("name", name).Finish(), -1);
    return 1;
}

CONVERTER_EXPORT std::int32_t XPSEndCurElem(void* feed)
{
    COutputChannel* output = Output(feed);
    if (!output)
        return 0;
    // Closes the current element without a name, with the same depth step as XPSEndElem.
    MarkupLine(feed, CJsonLine("XPSEndCurElem", output->LineBuffer()).Finish(), -1);
    return 1;
}

// Each export must match the function pointer type it is called through; a changed parameter fails
// to compile here.
static_assert(std::is_same_v<decltype(&XpsSetConvResAPI), XpsSetConvResAPIFn>);
static_assert(std::is_same_v<decltype(&XpsSetPageDevice), XpsSetPageDeviceFn>);
static_assert(std::is_same_v<decltype(&XPSStartElem), XPSStartElemFn>);
static_assert(std::is_same_v<decltype(&XPSReadAtt), XPSReadAttFn>);
static_assert(std::is_same_v<decltype(&XPSEndElem), XPSEndElemFn>);
static_assert(std::is_same_v<decltype(&XPSEndCurElem), XPSEndCurElemFn>);
