#include "prep/overlay/OverlayText.h"

#include "platform/com/XDException.h"
#include "platform/xml/XmlCharacters.h"
#include "prep/overlay/HeaderFooterText.h"
#include "prep/resources/LanguageResource.h"

bool NeedsLanguage(const OverlayContext& context)
{
    // Only dates and times are named by the language module, and only with a printer.
    const HeaderFooterRecord& record = context.headerFooter;
    return context.kind == kHeaderFooterOverlay && context.printer &&
           (record.dateFormat != kHeaderFooterFormatNone || record.timeFormat != kHeaderFooterFormatNone);
}

HRESULT BuildOverlayText(const OverlayContext& context, std::string* text, std::string* formatFault)
{
    if (!text)
        return E_POINTER;
    return GuardResult([&]() -> HRESULT {
        // The text is measured and written as the page will hold it: whatever it came from (a
        // ticket, an option, the job's user name), every character is one XML allows.
        if (context.kind == kWatermarkOverlay) {
            *text = XmlCharactersOf(context.chosenSettings.text);
            return S_OK;
        }
        const HeaderFooterRecord& record = context.headerFooter;
        HeaderFooterTextSources sources;
        sources.time = context.time;
        sources.hasPrinter = context.printer != nullptr;
        sources.jobUserName = context.jobUserName;
        CLanguageResource loaded;
        if (NeedsLanguage(context)) {
            const CLanguageResource* language = context.language.get();
            if (!language) {
                const HRESULT hr = loaded.Load(context.printer, context.propertyBag.Get());
                if (FAILED(hr))
                    return hr;
                language = &loaded;
            }
            sources.ids = ParseDateTimeIds(GetTextProperty(context.propertyBag.Get(), "DataTimeID"));
            sources.lookup = [language](std::uint32_t id, std::string* name) { return language->LoadName(id, name); };
        }
        const HRESULT hr = BuildHeaderFooterText(record, context.jobInfo, sources, text, formatFault);
        if (SUCCEEDED(hr))
            *text = XmlCharactersOf(*text);
        return hr;
    });
}
