/*
 * Reads a page ticket's watermark into a WatermarkRecord and picks the settings a page draws with.
 * ReadPageWatermark takes the PageWatermark option and four sub-feature words. Only when the
 * private PageWatermarkData exists does it go on to read its Title and each of the three settings
 * containers that exists, filling each through ReadWatermarkSettings. That reader walks a fixed
 * list of members and stops at the first one not returning S_OK. AsksForWatermark reads just the
 * option, and ChooseWatermarkSettings picks one of the three filled settings by customSettings and
 * page number.
 */
#include "tickets/WatermarkRecord.h"

#include "framework/XPathBuilder.h"
#include "platform/com/XDException.h"
#include "tickets/SettingsWords.h"

#include <type_traits>

using namespace ticket_words;

namespace {

// Each list runs in the order of its enum's values from 0: Background, Foreground; Transparent,
// Opaque; Text, Bitmap, None.
constexpr std::string_view kLayoutOrderWords[] = {"Background", "Foreground"};
constexpr std::string_view kOverlayMethodWords[] = {"Transparent", "Opaque"};
constexpr std::string_view kTypeWords[] = {"Text", "Bitmap", "None"};

// The path of a private Property, alone or below a container.
std::string PropertyPath(const CTicketDocument& document, std::string_view container, std::string_view name)
{
    // The builder holds the print schema prefix and one private Property; a failing AddProperty
    // goes to ThrowIfFailed instead of yielding a path.
    CXPathBuilder path(document.psfPrefix);
    ThrowIfFailed(path.AddProperty(document.privatePrefix, name));
    return std::string(container) + path.GetPath();
}

// A ticket's angle in degrees taken onto 0 to 359 when negative, so that -45 turns as 315 does.
std::uint16_t AngleOf(std::int32_t value)
{
    // For -45: -45 % 360 is -45, plus 360 is 315, and 315 % 360 stays 315; -720 gives 0 + 360,
    // then 0.
    if (value < 0)
        value = (value % 360 + 360) % 360;
    return static_cast<std::uint16_t>(value);
}

} // namespace

HRESULT ReadWatermarkSettings(const CTicketDocument& document, const std::string& containerPath,
                              WatermarkSettingsRecord* record)
{
    if (!record)
        return E_POINTER;
    return GuardResult([&]() -> HRESULT {
        WatermarkSettingsRecord& r = *record;
        HRESULT hr = S_OK;
        // Each step reads one member; the first that is absent or fails ends the reading.
        const auto text = [&](std::string_view name, std::string* value) {
            hr = document.GetValueText(PropertyPath(document, containerPath, name), value);
            return hr == S_OK;
        };
        // A number is stored in the width of its field; a flag is any value but 0.
        const auto number = [&](std::string_view name, auto* value) {
            std::int32_t read = 0;
            hr = document.GetValueInt(PropertyPath(document, containerPath, name), &read);
            if (hr == S_OK)
                *value = static_cast<std::remove_reference_t<decltype(*value)>>(read);
            return hr == S_OK;
        };
        const auto angle = [&] {
            std::int32_t read = 0;
            const bool found = number("Angle", &read);
            if (found)
                r.angle = AngleOf(read);
            return found;
        };
        std::string type;
        // ID and Type are read before anything else; if either is not S_OK the call returns that
        // result with nothing else filled.
        if (!number("ID", &r.id) || !text("Type", &type))
            return hr;
        TakeWord(S_OK, type, kTypeWords, &r.type);
        // The && chain short-circuits, so members run in exactly this order and hr keeps the
        // result of the one that stopped it.
        static_cast<void>(number("PostionX", &r.positionX) && number("PostionY", &r.positionY) && number("FontColor", &r.fontColor) &&
            number("FontSize", &r.fontSize) && text("Text", &r.text) && angle() && text("FontName", &r.fontName) &&
            number("FontItalicStyle", &r.italic) && number("FontBoldStyle", &r.bold) && text("Filename", &r.fileName) &&
            number("Scaling", &r.scaling) && number("SubData", &r.subData) && number("BmpLightness", &r.bmpLightness));
        return hr;
    });
}

HRESULT ReadPageWatermark(const CTicketDocument& document, WatermarkRecord* record)
{
    if (!record)
        return E_POINTER;
    return GuardResult([&]() -> HRESULT {
        std::string name;
        bool isPrivate = false;
        HRESULT hr = document.GetOptionName(document.pskPrefix, "PageWatermark", &name, &isPrivate);
        TakeWord(hr, name, kOffOn, &record->on);
        // Absent sub-features keep their defaults.
        ReadSubFeatureWord(document, "PageWatermark", "LayoutOrder", kLayoutOrderWords, &record->layoutOrder);
        ReadSubFeatureWord(document, "PageWatermark", "OverlayMethod", kOverlayMethodWords, &record->overlayMethod);
        ReadSubFeatureWord(document, "PageWatermark", "OutlineTxt", kOffOn, &record->outline);
        ReadSubFeatureWord(document, "PageWatermark", "CustomSettings", kOffOn, &record->customSettings);

        // Without PageWatermarkData the call still succeeds, with only the option and sub-feature
        // words read.
        if (document.NodeExists(PropertyPath(document, "", "PageWatermarkData")) != S_OK)
            return S_OK;
        document.GetValueText(PropertyPath(document, "", "Title"), &record->title);
        const std::pair<std::string_view, WatermarkSettingsRecord*> containers[] = {
            {"WatermarkSettings", &record->settings},
            {"CustomWatermarkSettingsFirst", &record->firstPageSettings},
            {"CustomWatermarkSettingsOther", &record->otherPagesSettings},
        };
        // The result of ReadWatermarkSettings is ignored, so a broken container does not stop the
        // others being read.
        for (const auto& [container, settings] : containers) {
            const std::string path = PropertyPath(document, "", container);
            if (document.NodeExists(path) == S_OK)
                ReadWatermarkSettings(document, path, settings);
        }
        return S_OK;
    });
}

bool AsksForWatermark(const CTicketDocument& document)
{
    WatermarkRecord record;
    std::string name;
    bool isPrivate = false;
    const HRESULT hr = document.GetOptionName(document.pskPrefix, "PageWatermark", &name, &isPrivate);
    TakeWord(hr, name, kOffOn, &record.on);
    return record.on;
}

const WatermarkSettingsRecord& ChooseWatermarkSettings(const WatermarkRecord& record, std::uint32_t pageNumber)
{
    if (!record.customSettings)
        return record.settings;
    // Page numbers 0 and 1 both take firstPageSettings; 2 and above take otherPagesSettings.
    return pageNumber <= 1 ? record.firstPageSettings : record.otherPagesSettings;
}
