/*
 * Reads the private PageHeaderFooter feature and PageHeaderFooterData property of a print ticket
 * into a HeaderFooterRecord. The on/off option, the DateFormat and TimeFormat formats and four
 * private sub-features come from the feature. Font, custom ID text and background colour come from
 * properties searched anywhere in the ticket, and only when PageHeaderFooterData exists. Every
 * field not found keeps the value the caller put in the record, and most partial failures are
 * skipped rather than returned.
 */
#include "tickets/HeaderFooterRecord.h"

#include <span>

#include "framework/XPathBuilder.h"
#include "platform/com/XDException.h"
#include "tickets/SettingsWords.h"

using namespace ticket_words;

namespace {

constexpr char kFeature[] = "PageHeaderFooter";
constexpr char kData[] = "PageHeaderFooterData";
// A word's position in these lists is the value SetFromIndex casts into the record's field.
constexpr std::string_view kIdPrintWords[] = {"UserName", "Custom", "None"};
constexpr std::string_view kPositionXWords[] = {"Left", "Center", "Right"};
constexpr std::string_view kPositionYWords[] = {"Top", "Bottom"};
constexpr std::string_view kBackgroundWords[] = {"Transparent", "Opaque"};

// The private option of a private sub-feature of PageHeaderFooter as an index of words; -1 when
// it is absent, not private or none of them.
int SubFeatureIndex(const CTicketDocument& document, std::string_view subFeature, std::span<const std::string_view> words)
{
    std::string name;
    bool isPrivate = false;
    // Both the feature and the sub-feature are looked up in the private namespace; a public option
    // is ignored like an absent one.
    if (document.GetSubFeatureOptionName(document.privatePrefix, kFeature, document.privatePrefix, subFeature, &name,
                                         &isPrivate) != S_OK ||
        !isPrivate)
        return -1;
    return CTicketDocument::WordIndex(name, words);
}

// A scored property of the chosen DateFormat or TimeFormat option. S_FALSE when absent.
HRESULT ReadFormatText(const CTicketDocument& document, std::string_view subFeature, std::string_view property,
                       std::string* text)
{
    return GuardResult([&] {
        // The path nests the private sub-feature inside the private PageHeaderFooter feature and
        // ends at the private scored property.
        CXPathBuilder path(document.psfPrefix);
        HRESULT hr = path.AddFeature(document.privatePrefix, kFeature);
        if (SUCCEEDED(hr))
            hr = path.AddFeature(document.privatePrefix, subFeature);
        if (SUCCEEDED(hr))
            hr = path.AddScoredProperty(document.privatePrefix, property);
        return FAILED(hr) ? hr : document.GetValueText(path.GetPath(), text);
    });
}

// DateFormat or TimeFormat: the option's index with its printf format and field codes, kept
// together. A format option without both texts cannot be printed and reads as "None".
void ReadFormat(const CTicketDocument& document, std::string_view subFeature, std::int32_t* index,
                std::string* stringFormat, std::string* dataFormat)
{
    std::string name;
    bool isPrivate = false;
    if (document.GetSubFeatureOptionName(document.privatePrefix, kFeature, document.privatePrefix, subFeature, &name,
                                         &isPrivate) != S_OK ||
        !isPrivate)
        return;
    std::string format, data;
    const HRESULT hr = ReadFormatText(document, subFeature, "StringFormat", &format);
    // DataFormat is read only when StringFormat did not fail.
    const HRESULT dataHr = FAILED(hr) ? hr : ReadFormatText(document, subFeature, "DataFormat", &data);
    // With both texts found, the option's index and texts are taken. If neither read failed but
    // one gave another success code, such as S_FALSE, the option reads as None with empty texts; a
    // failure of either leaves index and texts as they were.
    if (hr == S_OK && dataHr == S_OK) {
        const int found = CTicketDocument::WordIndex(name, kHeaderFooterFormatWords);
        if (found < 0)
            return;
        *index = found;
        // The None option clears both texts even though they were read.
        const bool none = found == kHeaderFooterFormatNone;
        *stringFormat = none ? std::string() : std::move(format);
        *dataFormat = none ? std::string() : std::move(data);
    } else if (SUCCEEDED(dataHr)) {
        *index = kHeaderFooterFormatNone;
        stringFormat->clear();
        dataFormat->clear();
    }
}

template <class Field>
void SetFromIndex(int index, Field* field)
{
    // A negative index, from an absent, public or unknown option, leaves the field unchanged.
    if (index >= 0)
        *field = static_cast<Field>(index);
}

// The path of a private Property selected anywhere in the document.
std::string PropertyPath(const CTicketDocument& document, std::string_view name)
{
    CXPathBuilder path(document.psfPrefix);
    // A builder failure gives an empty path.
    return SUCCEEDED(path.AddProperty(document.privatePrefix, name)) ? path.GetPath() : std::string();
}

} // namespace

HRESULT ReadFontSettings(const CTicketDocument& document, std::string_view fontSettingsPath, HeaderFooterRecord* record)
{
    if (!record)
        return E_POINTER;
    return GuardResult([&] {
        auto member = [&](std::string_view name) {
            CXPathBuilder path(document.psfPrefix);
            const HRESULT hr = path.AddProperty(document.privatePrefix, name);
            if (FAILED(hr))
                throw CXDException(hr);
            // Member paths are the property path appended to fontSettingsPath, so each member is
            // sought beneath that font settings node; a builder failure is thrown inside the
            // GuardResult lambda.
            return std::string(fontSettingsPath) + path.GetPath();
        };
        HRESULT hr = document.GetValueText(member("FontName"), &record->fontName);
        std::int32_t value = 0;
        auto integer = [&](std::string_view name, auto store) {
            // Each member is read only while every read before it, starting with FontName, gave
            // S_OK; the first absent or failed one stops the rest, which keep their values.
            if (hr == S_OK) {
                hr = document.GetValueInt(member(name), &value);
                if (hr == S_OK)
                    store(value);
            }
        };
        // Only the low byte is kept: 0x1CC becomes 0xCC.
        integer("FontCharSet", [&](std::int32_t v) { record->charSet = static_cast<std::uint8_t>(v & 0xFF); });
        integer("FontItalicStyle", [&](std::int32_t v) { record->italic = v != 0; });
        integer("FontBoldStyle", [&](std::int32_t v) { record->bold = v != 0; });
        integer("FontUnderLine", [&](std::int32_t v) { record->underline = v != 0; });
        integer("FontStruckOut", [&](std::int32_t v) { record->struckOut = v != 0; });
        integer("FontSize", [&](std::int32_t v) { record->fontSize = v; });
        integer("FontColor", [&](std::int32_t v) { record->fontColor = static_cast<std::uint32_t>(v); });
        // An absent member, reported as S_FALSE, becomes ResultNotFound; failures pass through.
        return hr == S_FALSE ? ResultNotFound : hr;
    });
}

bool AsksForHeaderFooter(const CTicketDocument& document)
{
    std::string name;
    bool isPrivate = false;
    // True only for a private option whose word is the second of kOffOn.
    return document.GetOptionName(document.privatePrefix, kFeature, &name, &isPrivate) == S_OK && isPrivate &&
           CTicketDocument::WordIndex(name, kOffOn) == 1;
}

HRESULT ReadPageHeaderFooter(const CTicketDocument& document, HeaderFooterRecord* record)
{
    if (!record)
        return E_POINTER;
    return GuardResult([&]() -> HRESULT {
        std::string name;
        bool isPrivate = false;
        if (document.GetOptionName(document.privatePrefix, kFeature, &name, &isPrivate) == S_OK && isPrivate) {
            const int index = CTicketDocument::WordIndex(name, kOffOn);
            // An unknown word leaves on as it was.
            if (index >= 0)
                record->on = index == 1;
        }
        ReadFormat(document, "DateFormat", &record->dateFormat, &record->dateStringFormat, &record->dateDataFormat);
        ReadFormat(document, "TimeFormat", &record->timeFormat, &record->timeStringFormat, &record->timeDataFormat);
        SetFromIndex(SubFeatureIndex(document, "IDPrint", kIdPrintWords), &record->idPrint);
        SetFromIndex(SubFeatureIndex(document, "PositionX", kPositionXWords), &record->positionX);
        SetFromIndex(SubFeatureIndex(document, "PositionY", kPositionYWords), &record->positionY);
        SetFromIndex(SubFeatureIndex(document, "Background", kBackgroundWords), &record->background);

        // Without PageHeaderFooterData, the font, custom text and colour are not read.
        if (document.NodeExists(PropertyPath(document, kData)) != S_OK)
            return S_OK;
        // Each member is found anywhere in the ticket; one that is absent or fails is skipped.
        const std::string fontSettings = PropertyPath(document, "FontSettings");
        if (document.NodeExists(fontSettings) == S_OK)
            ReadFontSettings(document, fontSettings, record);
        std::string custom;
        if (document.GetValueText(PropertyPath(document, "IDPrintCustomName"), &custom) == S_OK)
            record->customIdText = std::move(custom);
        std::int32_t colour = 0;
        // A colour that is absent or fails to read leaves backgroundColor as it was; a read value
        // keeps its bits as unsigned.
        if (document.GetValueInt(PropertyPath(document, "BackgroudColor"), &colour) == S_OK)
            record->backgroundColor = static_cast<std::uint32_t>(colour);
        return S_OK;
    });
}
