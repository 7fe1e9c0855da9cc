/*
 * Reads, removes and writes two-sided printing in a print ticket: the
 * JobDuplexAllDocumentsContiguously feature, whose option and DuplexMode scored property map onto
 * one row of kDuplexRows, and the private JobDuplexData property with the tray separation mode and
 * sub-mode. WriteDuplexSettings removes both features and JobDuplexData before writing, always
 * writes JobDuplexData, and adds the feature unless the state is Absent.
 */
#include "tickets/DuplexSettings.h"

#include "framework/XPathBuilder.h"
#include "platform/com/XDException.h"
#include "tickets/SettingsWords.h"
#include "tickets/RewriteAtRoot.h"

using namespace ticket_words;

namespace {

constexpr std::string_view kJobFeature = "JobDuplexAllDocumentsContiguously";

// One row of the option table: an option word and the DuplexMode that tells apart the two rows
// sharing that word; the row's index is its DuplexKind.
struct DuplexRow {
    std::string_view option;
    DuplexMode mode;
};
// Row index is the kind.
constexpr DuplexRow kDuplexRows[] = {
    {"OneSided", DuplexMode::None},
    {"TwoSidedShortEdge", DuplexMode::Automatic},
    {"TwoSidedShortEdge", DuplexMode::Manual},
    {"TwoSidedLongEdge", DuplexMode::Automatic},
    {"TwoSidedLongEdge", DuplexMode::Manual}};

// The word of a DuplexMode.
std::string_view ModeWord(DuplexMode mode) { return WordAt(mode, kDuplexMode); }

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
        // An absent feature sets featureState to Absent and leaves kind and mode as they were.
        settings->featureState = hr == S_OK ? FeatureState::Job : FeatureState::Absent;
        if (hr == S_OK) {
            // Each row whose option matches tries the DuplexMode. For "TwoSidedLongEdge" with
            // "Manual", row 3 sets TwoSidedLongEdge and None, its "Automatic" does not match, and
            // row 4 then gives TwoSidedLongEdgeManual with Manual. If no row's mode matches, the
            // last matching row leaves the plain two-sided kind with mode None.
            for (std::int32_t row = 0; row < static_cast<std::int32_t>(std::size(kDuplexRows)); ++row) {
                if (kDuplexRows[row].option != option)
                    continue;
                if (row == 0) {
                    settings->kind = DuplexKind::OneSided;
                    break;
                }
                // The first row of the option, until its DuplexMode says which.
                settings->kind = row <= 2 ? DuplexKind::TwoSidedShortEdge : DuplexKind::TwoSidedLongEdge;
                settings->mode = DuplexMode::None;
                std::string mode;
                // A DuplexMode that is absent or fails to read ends the search without error,
                // keeping the plain two-sided kind.
                if (document.GetScoredPropertyText(kJobFeature, "DuplexMode", &mode) != S_OK)
                    break;
                if (mode == ModeWord(kDuplexRows[row].mode)) {
                    settings->kind = static_cast<DuplexKind>(row);
                    settings->mode = kDuplexRows[row].mode;
                    break;
                }
            }
        }
        CXPathBuilder path(document.psfPrefix);
        hr = path.AddProperty(document.privatePrefix, "JobDuplexData");
        if (SUCCEEDED(hr))
            hr = document.NodeExists(path.GetPath());
        // Without JobDuplexData, firstPaper becomes 0 and subMode keeps its value.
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
        settings->firstPaper = hr == S_OK && text == "DuplexPrintFirstPaper" ? 1 : 0;
        // Cleared so the tray text cannot stand in for the sub-mode if the next read writes
        // nothing into text.
        text.clear();
        hr = document.GetPrivatePropertyText("DuplexModeSubData", &text);
        if (FAILED(Found(hr)))
            return hr;
        // Any other text, or none, reads as None.
        settings->subMode = text == "Automatic" ? DuplexMode::Automatic
                            : text == "Manual"  ? DuplexMode::Manual
                                                : DuplexMode::None;
        return S_OK;
    });
}

HRESULT RemoveDuplexSettings(CTicketDocument& document)
{
    return GuardResult([&] {
        HRESULT hr = document.RemoveFeature(kJobFeature);
        // DocumentDuplex is removed here but never written by this code.
        if (SUCCEEDED(hr))
            hr = document.RemoveFeature("DocumentDuplex");
        if (SUCCEEDED(hr))
            hr = document.RemovePrivateProperty("JobDuplexData");
        return FAILED(hr) ? hr : S_OK;
    });
}

HRESULT WriteDuplexSettings(CTicketDocument& document, const DuplexSettings& settings)
{
    const auto state = static_cast<std::int32_t>(settings.featureState);
    const auto kind = static_cast<std::int32_t>(settings.kind);
    const auto mode = static_cast<std::int32_t>(settings.mode);
    // kind indexes kDuplexRows, so it must be 0 to 4; mode 0 to 2 covers DuplexMode; a bad value
    // returns before the ticket is touched.
    if (state < -1 || state > 1 || kind < 0 || kind > 4 || mode < 0 || mode > 2)
        return E_INVALIDARG;
    return RewriteAtRoot(document, [&](XmlNode root) {
        HRESULT hr = RemoveDuplexSettings(document);
        if (SUCCEEDED(hr) && settings.featureState != FeatureState::Absent) {
            XmlNode feature, option, modeProperty;
            hr = document.CreateFeatureWithOption(false, kJobFeature, false, kDuplexRows[kind].option, &feature, &option);
            // The written DuplexMode is settings.mode, not the row's mode, so kind
            // TwoSidedLongEdgeManual with mode Automatic reads back as TwoSidedLongEdge. A None
            // mode writes no property and reads back as the plain kind.
            if (SUCCEEDED(hr) && settings.kind != DuplexKind::OneSided && settings.mode != DuplexMode::None) {
                hr = document.CreateStringScoredProperty(document.pskPrefix, "DuplexMode", ModeWord(settings.mode),
                                                         &modeProperty);
                if (SUCCEEDED(hr))
                    hr = document.AppendChild(option, modeProperty);
            }
            if (SUCCEEDED(hr))
                hr = document.AppendChild(root, feature);
        }
        XmlNode data, separation, subMode;
        // JobDuplexData is written whatever the state, so a reader finds firstPaper and subMode
        // even with no feature.
        if (SUCCEEDED(hr))
            hr = document.CreateProperty(document.privatePrefix, "JobDuplexData", &data);
        if (SUCCEEDED(hr))
            hr = document.CreatePropertyValue(document.privatePrefix, "TraySeparationMode", "string",
                                              settings.firstPaper != 0 ? "DuplexPrintFirstPaper" : "DuplexPrintFirstPage",
                                              &separation);
        if (SUCCEEDED(hr))
            hr = document.AppendChild(data, separation);
        // A None subMode writes no DuplexModeSubData, which the reader also takes as None.
        if (SUCCEEDED(hr) && settings.subMode != DuplexMode::None) {
            hr = document.CreatePropertyValue(document.privatePrefix, "DuplexModeSubData", "string",
                                              settings.subMode == DuplexMode::Automatic ? "Automatic" : "Manual", &subMode);
            if (SUCCEEDED(hr))
                hr = document.AppendChild(data, subMode);
        }
        if (SUCCEEDED(hr))
            hr = document.AppendChild(root, data);
        return hr;
    });
}
