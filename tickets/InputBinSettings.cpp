/*
 * Reads and writes the two input bin choices. Index 0 is the keyword feature PageInputBin and
 * index 1 is the private JobInput2ndBin; each option name maps to a row of kInputBinTable. The
 * file also handles the private PageInputBinData with its SecondBinData flag. Reading matches
 * option names against the table and checks the option's prefix against the row's isPrivate.
 * Writing first checks both bins, then inside RewriteAtRoot removes and recreates the two features
 * and the data property.
 */
#include "tickets/InputBinSettings.h"

#include "framework/XPathBuilder.h"
#include "platform/com/XDException.h"
#include "tickets/SettingsWords.h"
#include "tickets/RewriteAtRoot.h"

using namespace ticket_words;

// The row order must match the InputBin enum, because an enum value is used directly as a row
// index; for example Manual is row 10 and MPTray row 11. isPrivate 1 marks options that carry the
// private prefix.
const std::array<InputBinRow, 12> kInputBinTable = {{
    {"AutoSelect", 151, 0}, {"SameTray", 152, 1}, {"Tray1", 153, 1},   {"Tray2", 154, 1},
    {"Tray3", 155, 1},      {"Tray4", 156, 1},    {"TrayID1", 157, 1}, {"TrayID2", 158, 1},
    {"TrayID3", 159, 1},    {"TrayID4", 160, 1},  {"Manual", 162, 0},  {"MPTray", 161, 1},
}};

namespace {

constexpr std::string_view kFeatures[] = {"PageInputBin", "JobInput2ndBin"};

}  // namespace

void InputBinSettings::Choose(std::size_t index, InputBin row)
{
    // at() checks the range, so an InputBin outside 0..11 throws instead of writing past the
    // table.
    const InputBinRow& chosen = kInputBinTable.at(static_cast<std::size_t>(row));
    bin[index] = row;
    name[index] = std::string(chosen.name);
    isPrivate[index] = chosen.isPrivate;
}

HRESULT ReadInputBinSettings(const CTicketDocument& document, InputBinSettings* settings)
{
    if (!settings)
        return E_POINTER;
    return GuardResult([&] {
        for (std::size_t index = 0; index < 2; ++index) {
            std::string option;
            bool isPrivate = false;
            // The prefix passed follows kFeatures: the keyword prefix for the first bin and the
            // private prefix for the second.
            const HRESULT hr = document.GetOptionName(index == 0 ? document.pskPrefix : document.privatePrefix,
                                                      kFeatures[index], &option, &isPrivate);
            if (FAILED(Found(hr)))
                return hr;
            // A success other than S_OK leaves this entry as it was.
            if (hr != S_OK)
                continue;
            for (std::int32_t row = 0; row < static_cast<std::int32_t>(kInputBinTable.size()); ++row) {
                if (kInputBinTable[row].name != option)
                    continue;
                // The fallback of the first bin is AutoSelect, of the second SameTray: the row of the index.
                const bool prefixMatches = (kInputBinTable[row].isPrivate != 0) == isPrivate;
                // For example, a first bin of "Tray1" without the private prefix mismatches row 2
                // (isPrivate 1), so it falls back to row 0, AutoSelect. A second bin of
                // "AutoSelect" with the private prefix falls back to row 1, SameTray. This
                // fallback relies on rows 0 and 1 being those two bins.
                const std::int32_t chosen = prefixMatches ? row : static_cast<std::int32_t>(index);
                settings->Choose(index, static_cast<InputBin>(chosen));
                break;
            }
        }
        // The flag is reset, so a ticket without PageInputBinData reads as 0 even when settings
        // held 1.
        settings->invalidSecondBin = 0;
        CXPathBuilder path(document.psfPrefix);
        HRESULT hr = path.AddProperty(document.privatePrefix, "PageInputBinData");
        if (SUCCEEDED(hr))
            hr = document.NodeExists(path.GetPath());
        if (hr == S_OK) {
            std::string text;
            hr = document.GetPrivatePropertyText("SecondBinData", &text);
            // Only that exact text gives 1; any other text, or no text, gives 0.
            settings->invalidSecondBin = hr == S_OK && text == "InvalidSecondBinData" ? 1 : 0;
        }
        // Only the PageInputBinData lookup decides the result here, because earlier failures have
        // already returned.
        return FAILED(Found(hr)) ? hr : S_OK;
    });
}

HRESULT WriteInputBinSettings(CTicketDocument& document, const InputBinSettings& settings)
{
    // The check runs before the document is touched, because the indexing below has no bounds
    // check and a bad bin would otherwise read past the table.
    for (InputBin bin : settings.bin) {
        const auto row = static_cast<std::int32_t>(bin);
        if (row < 0 || row >= static_cast<std::int32_t>(kInputBinTable.size()))
            return E_INVALIDARG;
    }
    return RewriteAtRoot(document, [&](XmlNode root) {
        // The data property is always removed, and it is recreated below only when
        // invalidSecondBin is 1.
        HRESULT hr = document.RemovePrivateProperty("PageInputBinData");
        for (std::size_t index = 0; index < 2 && SUCCEEDED(hr); ++index) {
            const InputBinRow& row = kInputBinTable[static_cast<std::size_t>(settings.bin[index])];
            // The first bin's feature is a keyword feature and the second bin's is private, so
            // each is removed in its own way.
            hr = index == 0 ? document.RemoveFeature(kFeatures[index]) : document.RemovePrivateFeature(kFeatures[index]);
            XmlNode feature, option;
            // The feature is private only for the second bin, while the option's prefix follows
            // the chosen row.
            if (SUCCEEDED(hr))
                hr = document.CreateFeatureWithOption(index == 1, kFeatures[index], row.isPrivate != 0, row.name, &feature,
                                                      &option);
            if (SUCCEEDED(hr))
                hr = document.AppendChild(root, feature);
        }
        // Any value other than 1, including 2 or more, writes no PageInputBinData.
        if (SUCCEEDED(hr) && settings.invalidSecondBin == 1) {
            XmlNode data, second;
            hr = document.CreateProperty(document.privatePrefix, "PageInputBinData", &data);
            if (SUCCEEDED(hr))
                hr = document.CreatePropertyValue(document.privatePrefix, "SecondBinData", "string", "InvalidSecondBinData",
                                                  &second);
            if (SUCCEEDED(hr))
                hr = document.AppendChild(data, second);
            if (SUCCEEDED(hr))
                hr = document.AppendChild(root, data);
        }
        return hr;
    });
}
