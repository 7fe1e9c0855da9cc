/*
 * Reads and writes the ticket's paper: the PageMediaSize option with its width and height, the
 * PageOrientation option as an index into kOrientationWords, and the private PageMediaSizeData
 * property. The thirteen members of that property are driven by the kPaperData table. FieldValue
 * and SetFieldValue map a table index to a record field, so reading and writing share one order;
 * the table, the two switches and the record must change together. Reading gathers a defaulted
 * flag across all sources. Writing removes the old features, parameter inits and private data
 * before it appends the new ones to the root.
 */
#include "tickets/PageMediaSizeRecord.h"

#include <span>

#include "framework/XPathBuilder.h"
#include "platform/com/XDException.h"
#include "tickets/SettingsWords.h"

using namespace ticket_words;

namespace {

// CustomUnitType's words by index: 0 is mm and 1 is inch, matching customUnitIsInch as 0 or 1.
constexpr std::string_view kUnitWords[] = {"mm", "inch"};
constexpr char kPaperDataName[] = "PageMediaSizeData";
// These are the parameter names a custom size writes its inits under; WritePageMediaSize removes
// both before writing.
constexpr char kWidthParameter[] = "PageMediaSizeMediaSizeWidth";
constexpr char kHeightParameter[] = "PageMediaSizeMediaSizeHeight";

// The private paper properties inside PageMediaSizeData, in the order they are read and written.
struct PaperDataField {
    std::string_view name;
    std::span<const std::string_view> words;  // empty: an integer value
};
// Each entry's position is the field index of FieldValue and SetFieldValue. For example, entry 2,
// ThicknessType, maps to thickness, and its word is kThicknessWords[thickness].
constexpr PaperDataField kPaperData[] = {
    {"CustomUnitType", kUnitWords}, {"TransverseMode", kOffOn}, {"ThicknessType", kThicknessWords},
    {"UseFixedMargin", kOffOn}, {"DocMarginLeft", {}},           {"DocMarginRight", {}},
    {"DocMarginTop", {}},            {"DocMarginBottom", {}},         {"OutMarginLeft", {}},
    {"OutMarginRight", {}},          {"OutMarginTop", {}},            {"OutMarginBottom", {}},
    {"CustomPaperTemp", {}},
};

// A field of kPaperData as a number; a word field as the index of its word.
std::int32_t FieldValue(const PageMediaSizeRecord& r, std::size_t field)
{
    // Index 12, and any larger index, falls to the default case, customPaperTemplate.
    switch (field) {
    case 0: return r.customUnitIsInch ? 1 : 0;
    case 1: return r.transverse ? 1 : 0;
    case 2: return static_cast<std::int32_t>(r.thickness);
    case 3: return r.fixedMargin ? 1 : 0;
    case 4: return r.documentMarginLeft;
    case 5: return r.documentMarginRight;
    case 6: return r.documentMarginTop;
    case 7: return r.documentMarginBottom;
    case 8: return r.outputMarginLeft;
    case 9: return r.outputMarginRight;
    case 10: return r.outputMarginTop;
    case 11: return r.outputMarginBottom;
    default: return r.customPaperTemplate;
    }
}

// This is the inverse of FieldValue. Booleans take any non-zero value as true, and
// customPaperTemplate keeps only the low 16 bits, so 65792 becomes 256.
void SetFieldValue(PageMediaSizeRecord& r, std::size_t field, std::int32_t value)
{
    switch (field) {
    case 0: r.customUnitIsInch = value != 0; break;
    case 1: r.transverse = value != 0; break;
    case 2: r.thickness = static_cast<std::uint32_t>(value); break;
    case 3: r.fixedMargin = value != 0; break;
    case 4: r.documentMarginLeft = value; break;
    case 5: r.documentMarginRight = value; break;
    case 6: r.documentMarginTop = value; break;
    case 7: r.documentMarginBottom = value; break;
    case 8: r.outputMarginLeft = value; break;
    case 9: r.outputMarginRight = value; break;
    case 10: r.outputMarginTop = value; break;
    case 11: r.outputMarginBottom = value; break;
    default: r.customPaperTemplate = static_cast<std::int16_t>(value); break;
    }
}

// Reads one private paper property; absence sets defaulted. A word that is none of the field's
// words leaves the field as it was.
HRESULT ReadPaperDataField(const CTicketDocument& document, std::size_t field, PageMediaSizeRecord* record,
                           bool* defaulted)
{
    const PaperDataField& data = kPaperData[field];
    HRESULT hr;
    // Integer members are read as numbers; word members are read as text and matched against the
    // field's word list.
    if (data.words.empty()) {
        std::int32_t value = 0;
        hr = document.GetPrivatePropertyInt(data.name, &value);
        if (hr == S_OK)
            SetFieldValue(*record, field, value);
    } else {
        std::string text;
        hr = document.GetPrivatePropertyText(data.name, &text);
        // Only text read with S_OK is matched; any other result gives -1, so nothing is set.
        const int index = hr == S_OK ? CTicketDocument::WordIndex(text, data.words) : -1;
        if (index >= 0)
            SetFieldValue(*record, field, index);
    }
    // ResultNotFound counts as defaulted, not as a failure. Other failures are passed up and end
    // the loop in ReadPageMediaSize.
    if (hr == ResultNotFound) {
        *defaulted = true;
        return S_OK;
    }
    return hr;
}

// The paper size: plain scored properties, or for a custom size parameters the ticket initialises.
HRESULT WriteMediaSize(CTicketDocument& document, XmlNode root, XmlNode option, std::string_view property,
                       std::string_view parameter, std::int32_t value, bool custom)
{
    XmlNode scored;
    // A named size stores each length directly, as an integer scored property in the option.
    if (!custom) {
        HRESULT hr = document.CreateIntegerScoredProperty(document.pskPrefix, property, value, &scored);
        return FAILED(hr) ? hr : document.AppendChild(option, scored);
    }
    XmlNode reference, init;
    // For a custom size, the scored property holds the parameter's reference node, and the
    // parameter's init node goes under the root.
    HRESULT hr = document.CreateIntegerParameter(parameter, value, &reference, &init);
    if (SUCCEEDED(hr))
        hr = document.CreateScoredPropertyWithChild(document.pskPrefix, property, reference, &scored);
    if (SUCCEEDED(hr))
        hr = document.AppendChild(option, scored);
    if (SUCCEEDED(hr))
        hr = document.AppendChild(root, init);
    return hr;
}

HRESULT WritePaperData(CTicketDocument& document, XmlNode root, const PageMediaSizeRecord& record)
{
    XmlNode container;
    HRESULT hr = document.CreateProperty(document.privatePrefix, kPaperDataName, &container);
    // The loop stops at the first failure. The container is appended to root only when all
    // thirteen members were added to it.
    for (std::size_t field = 0; SUCCEEDED(hr) && field < std::size(kPaperData); ++field) {
        const PaperDataField& data = kPaperData[field];
        const std::int32_t value = FieldValue(record, field);
        XmlNode property;
        if (data.words.empty())
            hr = document.CreateIntegerPropertyValue(document.privatePrefix, data.name, value, &property);
        else
            hr = document.CreatePropertyValue(document.privatePrefix, data.name, "string",
                                              data.words[static_cast<std::size_t>(value)], &property);
        if (SUCCEEDED(hr))
            hr = document.AppendChild(container, property);
    }
    if (SUCCEEDED(hr))
        hr = document.AppendChild(root, container);
    return hr;
}

} // namespace

HRESULT ReadPageMediaSize(const CTicketDocument& document, PageMediaSizeRecord* record)
{
    if (!record)
        return E_POINTER;
    // defaulted collects every absent source, so whatever exists is still read and the result can
    // then report ResultDefaulted.
    bool defaulted = false;
    std::string name;
    bool isPrivate = false;
    HRESULT hr = document.GetOptionName(document.pskPrefix, "PageMediaSize", &name, &isPrivate);
    if (hr == ResultNotFound)
        defaulted = true;
    // Results of GetOptionName other than S_OK and ResultNotFound are neither marked as defaulted
    // nor returned.
    if (hr == S_OK) {
        std::int32_t width = 0, height = 0;
        // The size counts only whole: name and both lengths are stored together.
        if (document.GetScoredPropertyInt("PageMediaSize", "MediaSizeWidth", &width) == S_OK &&
            document.GetScoredPropertyInt("PageMediaSize", "MediaSizeHeight", &height) == S_OK) {
            record->mediaName = std::move(name);
            record->mediaNameIsPrivate = isPrivate;
            record->width = width;
            record->height = height;
        } else {
            defaulted = true;
        }
    }

    // name is reused here. An orientation word outside kOrientationWords leaves orientation as it
    // was and does not mark defaulted.
    hr = document.GetOptionName(document.pskPrefix, "PageOrientation", &name, &isPrivate);
    if (hr == ResultNotFound)
        defaulted = true;
    if (hr == S_OK) {
        const int index = CTicketDocument::WordIndex(name, kOrientationWords);
        if (index >= 0)
            record->orientation = static_cast<std::uint32_t>(index);
    }

    // Checks whether PageMediaSizeData exists under the private prefix; GuardResult turns
    // exceptions from the path building and the DOM into an HRESULT.
    hr = GuardResult([&] {
        CXPathBuilder path(document.psfPrefix);
        const HRESULT built = path.AddProperty(document.privatePrefix, kPaperDataName);
        return FAILED(built) ? built : document.NodeExists(path.GetPath());
    });
    // Without the container, no private member is read and the result is ResultDefaulted, even
    // when size and orientation were found.
    if (hr == ResultNotFound)
        return ResultDefaulted;
    // The members are found anywhere in the ticket, not only inside PageMediaSizeData.
    for (std::size_t field = 0; SUCCEEDED(hr) && field < std::size(kPaperData); ++field)
        hr = ReadPaperDataField(document, field, record, &defaulted);
    if (FAILED(hr))
        return hr;
    // Example: size and orientation are present but TransverseMode is absent. ReadPaperDataField
    // sets defaulted, so the result is ResultDefaulted, with every other member filled.
    return defaulted ? ResultDefaulted : S_OK;
}

HRESULT WritePageMediaSize(CTicketDocument& document, const PageMediaSizeRecord& record)
{
    // Checked before anything is removed, so that a bad record leaves the ticket as it was.
    if (record.orientation >= std::size(kOrientationWords) || record.thickness >= std::size(kThicknessWords))
        return E_INVALIDARG;
    // The old features, the private data and both parameter inits are removed first, so the
    // appended elements are the only ones. A named size written over a custom one therefore leaves
    // no inits behind.
    HRESULT hr = document.RemoveFeature("PageMediaSize");
    if (SUCCEEDED(hr))
        hr = document.RemoveFeature("PageOrientation");
    if (SUCCEEDED(hr))
        hr = document.RemovePrivateProperty(kPaperDataName);
    if (SUCCEEDED(hr))
        hr = document.RemoveParameterInit(kWidthParameter);
    if (SUCCEEDED(hr))
        hr = document.RemoveParameterInit(kHeightParameter);
    XmlNode root;
    if (SUCCEEDED(hr))
        hr = document.SelectRoot(&root);
    // An S_FALSE from SelectRoot is changed to ResultNotFound, after the removals above have
    // already run.
    if (hr == S_FALSE)
        hr = ResultNotFound;

    XmlNode feature, option;
    if (SUCCEEDED(hr))
        hr = document.CreateFeatureWithOption(false, "PageMediaSize", record.mediaNameIsPrivate, record.mediaName,
                                              &feature, &option);
    if (SUCCEEDED(hr))
        hr = document.AppendChild(root, feature);
    // Only the exact name kCustomMediaSize switches to parameters; the comparison ignores
    // mediaNameIsPrivate.
    const bool custom = record.mediaName == kCustomMediaSize;
    if (SUCCEEDED(hr))
        hr = WriteMediaSize(document, root, option, "MediaSizeWidth", kWidthParameter, record.width, custom);
    if (SUCCEEDED(hr))
        hr = WriteMediaSize(document, root, option, "MediaSizeHeight", kHeightParameter, record.height, custom);

    // feature and option are reused for PageOrientation, whose keyword option is the word at the
    // already checked orientation index.
    if (SUCCEEDED(hr))
        hr = document.CreateFeatureWithOption(false, "PageOrientation", false, kOrientationWords[record.orientation],
                                              &feature, &option);
    if (SUCCEEDED(hr))
        hr = document.AppendChild(root, feature);
    if (SUCCEEDED(hr))
        hr = WritePaperData(document, root, record);
    // Success codes other than S_OK from the steps are reported as S_OK.
    return FAILED(hr) ? hr : S_OK;
}
