/*
 * Reads, removes and writes the job duplex feature and the private JobDuplexData of a ticket. The
 * option name maps to a row of a table whose index is the kind, and rows that share a name are
 * told apart by the DuplexMode scored property. A write checks its fields, removes everything,
 * then rebuilds the ticket, so it replaces rather than merges.
 */
#include "layout/settings/DuplexSettings.h"

#include "framework/XPathBuilder.h"
#include "layout/settings/SettingsWords.h"
#include "platform/com/XDException.h"

using namespace layout_words;

namespace {

constexpr std::string_view kJobFeature = "JobDuplexAllDocumentsContiguously";

// The option name plus the kDuplexMode index of the DuplexMode that picks this row.
struct DuplexRow {
    std::string_view option;
    std::int32_t mode;
};
// Row index is the kind.
constexpr DuplexRow kDuplexRows[] = {
    {"OneSided", 0}, {"TwoSidedShortEdge", 1}, {"TwoSidedShortEdge", 2}, {"TwoSidedLongEdge", 1}, {"TwoSidedLongEdge", 2}};

}  // namespace

HRESULT ReadDuplexSettings(const CTicketDocument& document, DuplexSettings* settings)
{
    if (!settings)
        return E_POINTER;
    return GuardResult([&] {
        std::string option;
        bool isPrivate = false;
        HRESULT hr = document.GetOptionName(document.pskPrefix, kJobFeature, &option, &isPrivate);
        if (FAILED(Found(hr)))
            return hr;
        // Any result other than S_OK, not found included, marks the feature absent and leaves kind
        // and mode as they were.
        settings->featureState = hr == S_OK ? 0 : -1;
        if (hr == S_OK) {
            for (std::int32_t row = 0; row < static_cast<std::int32_t>(std::size(kDuplexRows)); ++row) {
                if (kDuplexRows[row].option != option)
                    continue;
                if (row == 0) {
                    settings->kind = 0;
                    break;
                }
                // A two-sided name first takes its row with no mode: for example, TwoSidedLongEdge
                // with DuplexMode Manual gives kind 3 at row 3, fails the Automatic match, and
                // goes on to row 4, which matches and gives kind 4 and mode 2.
                settings->kind = row <= 2 ? 1 : 3;
                settings->mode = 0;
                std::string mode;
                // With no readable DuplexMode, the first matching row stays, with mode 0.
                if (document.GetScoredPropertyText(kJobFeature, "DuplexMode", &mode) != S_OK)
                    break;
                if (mode == kDuplexMode[kDuplexRows[row].mode]) {
                    settings->kind = row;
                    settings->mode = kDuplexRows[row].mode;
                    break;
                }
            }
        }
        CXPathBuilder path(document.psfPrefix);
        hr = path.AddProperty(document.privatePrefix, "JobDuplexData");
        if (SUCCEEDED(hr))
            hr = document.NodeExists(path.GetPath());
        // Without JobDuplexData, firstPaper resets to 0 and subMode keeps its value.
        if (hr == ResultNotFound) {
            settings->firstPaper = 0;
            return S_OK;
        }
        if (FAILED(hr))
            return hr;
        std::string text;
        hr = document.GetPrivatePropertyText("TraySeparationMode", &text);
        if (FAILED(Found(hr)))
            return hr;
        // Only DuplexPrintFirstPaper gives 1; a missing property or any other text gives 0.
        settings->firstPaper = hr == S_OK && text == "DuplexPrintFirstPaper" ? 1 : 0;
        text.clear();
        hr = document.GetPrivatePropertyText("DuplexModeSubData", &text);
        if (FAILED(Found(hr)))
            return hr;
        // The text was cleared, so a read that fills nothing, or an unknown word, gives subMode 0.
        settings->subMode = text == "Automatic" ? 1 : text == "Manual" ? 2 : 0;
        return S_OK;
    });
}

HRESULT RemoveDuplexSettings(CTicketDocument& document)
{
    return GuardResult([&] {
        HRESULT hr = document.RemoveFeature(kJobFeature);
        if (SUCCEEDED(hr))
            hr = document.RemoveFeature("DocumentDuplex");
        if (SUCCEEDED(hr))
            hr = document.RemovePrivateProperty("JobDuplexData");
        return FAILED(hr) ? hr : S_OK;
    });
}

HRESULT WriteDuplexSettings(CTicketDocument& document, const DuplexSettings& settings)
{
    // Kind indexes kDuplexRows and mode indexes kDuplexMode, so both are range-checked before any
    // node is made.
    if (settings.featureState < -1 || settings.featureState > 1 || settings.kind < 0 || settings.kind > 4 ||
        settings.mode < 0 || settings.mode > 2)
        return E_INVALIDARG;
    return GuardResult([&] {
        XmlNode root;
        HRESULT hr = document.SelectRoot(&root);
        // A ticket with no root is left as it is and reports success, while a failing lookup
        // returns its error.
        if (hr != S_OK || !root)
            return SUCCEEDED(hr) ? S_OK : hr;
        hr = RemoveDuplexSettings(document);
        if (SUCCEEDED(hr) && settings.featureState != -1) {
            XmlNode feature, option, mode;
            hr = document.CreateFeatureWithOption(false, kJobFeature, false, kDuplexRows[settings.kind].option, &feature,
                                                  &option);
            // DuplexMode goes under the option only for a two-sided kind with a mode; featureState
            // 0 and 1 both write the job feature.
            if (SUCCEEDED(hr) && settings.kind != 0 && settings.mode != 0) {
                hr = document.CreateStringScoredProperty(document.pskPrefix, "DuplexMode", kDuplexMode[settings.mode], &mode);
                if (SUCCEEDED(hr))
                    hr = document.AppendChild(option, mode);
            }
            if (SUCCEEDED(hr))
                hr = document.AppendChild(root, feature);
        }
        // JobDuplexData is written whether or not the feature is; subMode 1 writes Automatic, and
        // any other nonzero value writes Manual.
        XmlNode data, separation, subMode;
        if (SUCCEEDED(hr))
            hr = document.CreateProperty(document.privatePrefix, "JobDuplexData", &data);
        if (SUCCEEDED(hr))
            hr = document.CreatePropertyValue(document.privatePrefix, "TraySeparationMode", "string",
                                              settings.firstPaper != 0 ? "DuplexPrintFirstPaper" : "DuplexPrintFirstPage",
                                              &separation);
        if (SUCCEEDED(hr))
            hr = document.AppendChild(data, separation);
        if (SUCCEEDED(hr) && settings.subMode != 0) {
            hr = document.CreatePropertyValue(document.privatePrefix, "DuplexModeSubData", "string",
                                              settings.subMode == 1 ? "Automatic" : "Manual", &subMode);
            if (SUCCEEDED(hr))
                hr = document.AppendChild(data, subMode);
        }
        if (SUCCEEDED(hr))
            hr = document.AppendChild(root, data);
        return hr;
    });
}
