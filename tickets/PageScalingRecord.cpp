/*
 * Reads and writes the PageScaling feature: the mode from the option name, together with its
 * scale, offsets, ScaleOffsetAlignment sub-feature and private FitMediaSize paper, and the private
 * PageScalingData. Reading keeps any field whose element is absent, except the two flags, which
 * are cleared first and set only from PageScalingData. Writing checks the enumeration indices and
 * removes the old feature and data. It then rebuilds the feature under the root, with both
 * sub-features present whatever the mode.
 */
#include "tickets/PageScalingRecord.h"

#include "framework/XPathBuilder.h"
#include "platform/com/XDException.h"
#include "tickets/Found.h"

namespace {

constexpr char kFeature[] = "PageScaling";
constexpr char kAlignmentFeature[] = "ScaleOffsetAlignment";
constexpr char kFitPaperFeature[] = "FitMediaSize";
constexpr char kScalingData[] = "PageScalingData";
constexpr char kCorrectFixedPageSize[] = "CorrectFixedPageSize";
constexpr char kCustomPaperTemplate[] = "FitToCustomPaperTemp";

// A flag of PageScalingData: "On" sets it; absence leaves it clear.
HRESULT ReadDataFlag(const CTicketDocument& document, std::string_view name, bool* flag)
{
    std::string text;
    const HRESULT hr = document.GetPrivatePropertyText(name, &text);
    if (hr == S_OK)
        *flag = text == "On";
    return Found(hr);
}

// The flags hold only what PageScalingData says: without it they are clear.
HRESULT ReadScalingData(const CTicketDocument& document, PageScalingRecord* record)
{
    // The flags are cleared before the lookup, so a ticket without PageScalingData reports both as
    // off, whatever the record held.
    record->scalePrintableArea = false;
    record->correctFixedPageSize = false;
    HRESULT hr = GuardResult([&] {
        CXPathBuilder path(document.psfPrefix);
        const HRESULT built = path.AddProperty(document.privatePrefix, kScalingData);
        return FAILED(built) ? built : document.NodeExists(path.GetPath());
    });
    // With no container, the flags stay clear, customPaperTemplate keeps its value, and the result
    // is S_OK.
    if (hr == ResultNotFound)
        return S_OK;
    if (SUCCEEDED(hr))
        hr = ReadDataFlag(document, "ScalePrintableArea", &record->scalePrintableArea);
    if (SUCCEEDED(hr))
        hr = ReadDataFlag(document, kCorrectFixedPageSize, &record->correctFixedPageSize);
    // The integer is narrowed to 16 bits for customPaperTemplate, as in the paper record.
    std::int32_t paperTemplate = 0;
    if (SUCCEEDED(hr)) {
        hr = document.GetPrivatePropertyInt(kCustomPaperTemplate, &paperTemplate);
        if (hr == S_OK)
            record->customPaperTemplate = static_cast<std::int16_t>(paperTemplate);
    }
    return Found(hr);
}

// The options of the chosen mode: scale and offsets, alignment, the paper to fit to.
void ReadModeDetails(const CTicketDocument& document, PageScalingRecord* record)
{
    std::int32_t value = 0;
    // Scale and the offsets are each taken only on S_OK, so absent ones keep their values. They
    // are read whatever the mode, and value is reused.
    if (document.GetScoredPropertyInt(kFeature, "Scale", &value) == S_OK)
        record->scale = value;
    if (document.GetScoredPropertyInt(kFeature, "OffsetWidth", &value) == S_OK)
        record->offsetWidth = value;
    if (document.GetScoredPropertyInt(kFeature, "OffsetHeight", &value) == S_OK)
        record->offsetHeight = value;

    std::string name;
    bool isPrivate = false;
    // ScaleOffsetAlignment is looked up as a keyword sub-feature; an unknown word leaves alignment
    // as it was.
    if (document.GetSubFeatureOptionName(document.pskPrefix, kFeature, document.pskPrefix, kAlignmentFeature, &name,
                                         &isPrivate) == S_OK) {
        const int index = CTicketDocument::WordIndex(name, kScalingAlignmentWords);
        if (index >= 0)
            record->alignment = static_cast<ScalingAlignment>(index);
    }

    // The paper counts only whole: name, flag and both lengths are stored together.
    std::int32_t width = 0, height = 0;
    // FitMediaSize is looked up as a private sub-feature of the keyword feature. Its lengths are
    // read as scored properties of PageScaling, and fitPaper changes only when all three reads
    // give S_OK.
    if (document.GetSubFeatureOptionName(document.pskPrefix, kFeature, document.privatePrefix, kFitPaperFeature,
                                         &name, &isPrivate) == S_OK &&
        document.GetScoredPropertyInt(kFeature, "FitMediaSizeWidth", &width) == S_OK &&
        document.GetScoredPropertyInt(kFeature, "FitMediaSizeHeight", &height) == S_OK) {
        record->fitPaper.mediaName = std::move(name);
        record->fitPaper.mediaNameIsPrivate = isPrivate;
        record->fitPaper.width = width;
        record->fitPaper.height = height;
    }
}

// The output parameters come option first, then feature, the reverse of CreateFeatureWithOption's
// order. The new feature is appended to parent.
HRESULT AppendFeatureOption(CTicketDocument& document, XmlNode parent, bool featureIsPrivate, std::string_view feature,
                            bool optionIsPrivate, std::string_view option, XmlNode* madeOption, XmlNode* madeFeature)
{
    HRESULT hr = document.CreateFeatureWithOption(featureIsPrivate, feature, optionIsPrivate, option, madeFeature,
                                                  madeOption);
    return FAILED(hr) ? hr : document.AppendChild(parent, *madeFeature);
}

// Writes a new PageScalingData at the root holding CorrectFixedPageSize as On or Off and
// FitToCustomPaperTemp as an integer.
HRESULT WriteScalingData(CTicketDocument& document, XmlNode root, const PageScalingRecord& record)
{
    XmlNode container, flag, paperTemplate;
    HRESULT hr = document.CreateProperty(document.privatePrefix, kScalingData, &container);
    if (SUCCEEDED(hr))
        hr = document.CreatePropertyValue(document.privatePrefix, kCorrectFixedPageSize, "string",
                                          record.correctFixedPageSize ? "On" : "Off", &flag);
    if (SUCCEEDED(hr))
        hr = document.AppendChild(container, flag);
    if (SUCCEEDED(hr))
        hr = document.CreateIntegerPropertyValue(document.privatePrefix, kCustomPaperTemplate,
                                                 record.customPaperTemplate, &paperTemplate);
    if (SUCCEEDED(hr))
        hr = document.AppendChild(container, paperTemplate);
    if (SUCCEEDED(hr))
        hr = document.AppendChild(root, container);
    return hr;
}

} // namespace

HRESULT ReadPageScaling(const CTicketDocument& document, PageScalingRecord* record)
{
    if (!record)
        return E_POINTER;
    std::string name;
    bool isPrivate = false;
    HRESULT hr = document.GetOptionName(document.pskPrefix, kFeature, &name, &isPrivate);
    if (hr == S_OK) {
        // A mode word outside kScalingModeWords leaves mode and every mode detail unchanged; the
        // private data is still read.
        const int index = CTicketDocument::WordIndex(name, kScalingModeWords);
        if (index >= 0) {
            record->mode = static_cast<ScalingMode>(index);
            ReadModeDetails(document, record);
        }
    } else if (hr != ResultNotFound) {
        return hr;
    }
    return ReadScalingData(document, record);
}

HRESULT WritePageScaling(CTicketDocument& document, const PageScalingRecord& record)
{
    const auto mode = static_cast<std::uint32_t>(record.mode);
    const auto alignment = static_cast<std::uint32_t>(record.alignment);
    // Both checks run before any removal, so an out-of-range record leaves the ticket unchanged.
    if (mode >= kScalingModeCount || alignment >= kScalingAlignmentCount)
        return E_INVALIDARG;
    HRESULT hr = document.RemoveFeature(kFeature);
    if (SUCCEEDED(hr))
        hr = document.RemovePrivateProperty(kScalingData);
    XmlNode root;
    if (SUCCEEDED(hr))
        hr = document.SelectRoot(&root);
    if (hr == S_FALSE)
        hr = ResultNotFound;

    XmlNode feature, option, alignmentFeature, alignmentOption, paperFeature, paperOption, property;
    if (SUCCEEDED(hr))
        hr = AppendFeatureOption(document, root, false, kFeature, record.mode == ScalingMode::FitToPaper,
                                 kScalingModeWords[mode], &option, &feature);
    // Both sub-features are appended to the PageScaling feature, not to the root, and are written
    // for every mode.
    if (SUCCEEDED(hr))
        hr = AppendFeatureOption(document, feature, false, kAlignmentFeature, false, kScalingAlignmentWords[alignment],
                                 &alignmentOption, &alignmentFeature);
    if (SUCCEEDED(hr))
        hr = AppendFeatureOption(document, feature, true, kFitPaperFeature, record.fitPaper.mediaNameIsPrivate,
                                 record.fitPaper.mediaName, &paperOption, &paperFeature);
    // The fit lengths go into the FitMediaSize option as scored properties under the keyword
    // prefix; property is reused for both.
    if (SUCCEEDED(hr))
        hr = document.CreateIntegerScoredProperty(document.pskPrefix, "FitMediaSizeWidth", record.fitPaper.width,
                                                  &property);
    if (SUCCEEDED(hr))
        hr = document.AppendChild(paperOption, property);
    if (SUCCEEDED(hr))
        hr = document.CreateIntegerScoredProperty(document.pskPrefix, "FitMediaSizeHeight", record.fitPaper.height,
                                                  &property);
    if (SUCCEEDED(hr))
        hr = document.AppendChild(paperOption, property);
    if (SUCCEEDED(hr))
        hr = WriteScalingData(document, root, record);
    // Success codes other than S_OK are reported as S_OK.
    return FAILED(hr) ? hr : S_OK;
}
