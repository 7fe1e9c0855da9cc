/*
 * Reads the PagePoster feature into PosterSettings: the sheet count from its SheetsPerPage scored
 * property, the cut-out line from a private sub-feature, and the hide flag from the private
 * PagePosterData. All of this runs inside GuardResult, so DOM exceptions come back as HRESULTs.
 */
#include "tickets/PosterSettings.h"

#include "framework/XPathBuilder.h"
#include "platform/com/XDException.h"
#include "tickets/SettingsWords.h"

using namespace ticket_words;

HRESULT ReadPosterSettings(const CTicketDocument& document, PosterSettings* settings)
{
    if (!settings)
        return E_POINTER;
    return GuardResult([&] {
        HRESULT hr = document.FeatureExists("PagePoster");
        if (FAILED(Found(hr)))
            return hr;
        if (hr == ResultNotFound) {
            // An absent feature resets the count to 0, but the cut-out line and the hide flag are
            // still read.
            settings->sheetsPerPage = 0;
        } else {
            std::int32_t sheets = 0;
            hr = document.GetScoredPropertyInt("PagePoster", "SheetsPerPage", &sheets);
            if (FAILED(Found(hr)))
                return hr;
            // An option without a sheet count (the printer's "Off") asks for no poster; keeping
            // the count would print the page as the poster of the page before it.
            settings->sheetsPerPage = hr == S_OK && sheets >= 1 ? sheets : 0;
        }
        hr = ReadSubFeatureWord(document, "PagePoster", "PagePrintCutOutLine", kOffOn, &settings->cutOutLine);
        if (FAILED(Found(hr)))
            return hr;
        CXPathBuilder path(document.psfPrefix);
        hr = path.AddProperty(document.privatePrefix, "PagePosterData");
        if (SUCCEEDED(hr))
            hr = document.NodeExists(path.GetPath());
        if (hr == S_OK) {
            std::int32_t hide = 0;
            hr = document.GetPrivatePropertyInt("HideFlag", &hide);
            // Only the low byte of the integer is kept, so 0x1FF gives 0xFF.
            if (hr == S_OK)
                settings->hideFlag = static_cast<std::uint8_t>(hide & 0xFF);
        }
        return FAILED(Found(hr)) ? hr : S_OK;
    });
}
