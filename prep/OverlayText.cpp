/*
 * Produces the text an overlay draws. A watermark's text is copied as it is from its chosen
 * settings. A header or footer is built from its record, the job info, the time and the user name.
 * Names from the language module are added only when there is a printer and a date or time format
 * is asked for.
 */
#include "prep/OverlayText.h"

#include "platform/com/XDException.h"
#include "prep/HeaderFooterText.h"
#include "prep/LanguageResource.h"

HRESULT BuildOverlayText(const OverlayContext& context, std::string* text, std::string* formatFault)
{
    // Only text is checked here; formatFault is passed on as given.
    if (!text)
        return E_POINTER;
    return GuardResult([&]() -> HRESULT {
        if (context.kind == kWatermarkOverlay) {
            *text = context.chosenSettings.text;
            return S_OK;
        }
        const HeaderFooterRecord& record = context.headerFooter;
        HeaderFooterTextSources sources;
        sources.time = context.time;
        sources.hasPrinter = context.printer != nullptr;
        sources.jobUserName = context.jobUserName;
        // The language module is needed for dates and times only.
        CLanguageResource language;
        // The language module is loaded when there is a printer and either format is set. For
        // example, dateFormat none with timeFormat set still loads it. Otherwise sources.ids and
        // sources.lookup keep their defaults.
        if (sources.hasPrinter &&
            (record.dateFormat != kHeaderFooterFormatNone || record.timeFormat != kHeaderFooterFormatNone)) {
            const HRESULT hr = language.Load(context.printer, context.propertyBag.Get());
            // A language load failure ends the build with that HRESULT and no text.
            if (FAILED(hr))
                return hr;
            sources.ids = ParseDateTimeIds(GetTextProperty(context.propertyBag.Get(), "DataTimeID"));
            // The lambda holds language by reference, so it is usable only while this lambda body
            // runs.
            sources.lookup = [&language](std::uint32_t id, std::string* name) { return language.LoadName(id, name); };
        }
        return BuildHeaderFooterText(record, context.jobInfo, sources, text, formatFault);
    });
}
