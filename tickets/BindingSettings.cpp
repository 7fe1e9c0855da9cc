/*
 * Reads, removes and writes the binding settings of a print ticket: the JobBindAllDocuments
 * feature with its option, gutter parameter and private members (or DocumentBinding on write),
 * plus a private sheets-per-set parameter at the root. ReadBindingSettings fills only the fields
 * it finds, and Found makes an absent element no failure. WriteBindingSettings checks the enum
 * ranges first. Then, inside RewriteAtRoot, it calls RemoveBindingSettings so that writing twice
 * never leaves two copies, builds the feature, and appends it and its parameters to the root.
 */
#include "tickets/BindingSettings.h"

#include "framework/XPathBuilder.h"
#include "platform/com/XDException.h"
#include "tickets/SettingsWords.h"
#include "tickets/RewriteAtRoot.h"

using namespace ticket_words;

namespace {

constexpr std::string_view kJobFeature = "JobBindAllDocuments";
constexpr std::string_view kDocumentFeature = "DocumentBinding";

// The option of a private sub-feature of the job feature into field.
template <class Field>
HRESULT ReadSubFeature(const CTicketDocument& document, std::string_view name, std::span<const std::string_view> words,
                       Field* field)
{
    // Found turns ResultNotFound into S_OK, so a ticket without the sub-feature reads as success.
    return Found(ReadSubFeatureWord(document, kJobFeature, name, words, field));
}

// The value text of the private element of the job feature at the end of path.
HRESULT ReadFeatureValue(const CTicketDocument& document, bool scored, std::string_view name, std::string* text)
{
    // The path runs from the feature, named in the pskPrefix namespace, to a private Property or,
    // when scored is true, a private ScoredProperty; a builder failure is returned without
    // reading.
    CXPathBuilder path(document.psfPrefix);
    HRESULT hr = path.AddFeature(document.pskPrefix, kJobFeature);
    if (SUCCEEDED(hr))
        hr = scored ? path.AddScoredProperty(document.privatePrefix, name) : path.AddProperty(document.privatePrefix, name);
    return SUCCEEDED(hr) ? document.GetValueText(path.GetPath(), text) : hr;
}

HRESULT RemoveFeatureAndParameters(CTicketDocument& document, std::string_view feature, std::string_view sheets)
{
    // Removes the feature, then its gutter parameter (JobBindAllDocuments gives
    // JobBindAllDocumentsGutter, the name WriteBindingSettings creates), then the private sheets
    // parameter; each step runs only if the one before succeeded.
    HRESULT hr = document.RemoveFeature(feature);
    if (SUCCEEDED(hr))
        hr = document.RemoveParameterInit(std::string(feature) + "Gutter");
    if (SUCCEEDED(hr)) {
        // The private sheets-per-set parameter is not referenced by the feature.
        CXPathBuilder path(document.psfPrefix);
        hr = path.AddParameterInit(document.privatePrefix, sheets);
        XmlNode node;
        if (SUCCEEDED(hr))
            hr = document.SelectNode(path.GetPath(), &node);
        // The node is removed only when the select gives S_OK and a node; any other success leaves
        // the ticket as it is.
        if (hr == S_OK && node)
            hr = document.RemoveNode(node);
    }
    return FAILED(hr) ? hr : S_OK;
}

}  // namespace

HRESULT ReadBindingSettings(const CTicketDocument& document, BindingSettings* settings)
{
    if (!settings)
        return E_POINTER;
    return GuardResult([&] {
        std::string option;
        bool isPrivate = false;
        HRESULT hr = document.GetOptionName(document.pskPrefix, kJobFeature, &option, &isPrivate);
        // Found lets an absent feature pass, but hr itself still holds ResultNotFound, so the S_OK
        // test below skips the job branch and featureState keeps its prior value.
        if (FAILED(Found(hr)))
            return hr;
        if (hr == S_OK) {
            settings->featureState = FeatureState::Job;
            // An option name not in kBindingKind gives a negative index, and kind, gutter and
            // dependOnDuplex all stay as they were.
            const int kind = CTicketDocument::WordIndex(option, kBindingKind);
            if (kind >= 0) {
                settings->kind = static_cast<BindingKind>(kind);
                std::int32_t gutter = 0;
                hr = document.GetScoredPropertyInt(kJobFeature, "BindingGutter", &gutter);
                if (FAILED(Found(hr)))
                    return hr;
                if (hr == S_OK) {
                    settings->gutter = gutter;
                    std::string depend;
                    hr = ReadFeatureValue(document, true, "DependOnDuplex", &depend);
                    if (FAILED(hr))
                        return hr;
                    // Any text but exactly "False" gives 1, so "false" or "0" reads as 1.
                    if (hr == S_OK)
                        settings->dependOnDuplex = depend == "False" ? 0 : 1;
                }
            }
        }
        // The sub-features and parameters are read in a chain that stops at the first failure; the
        // fields after it keep their values.
        hr = ReadSubFeature(document, "BindingGutterControl", kOffOn, &settings->gutterControl);
        if (SUCCEEDED(hr))
            hr = ReadSubFeature(document, "BindingUnit", kBindingUnit, &settings->unit);
        if (SUCCEEDED(hr))
            hr = ReadSubFeature(document, "BookletPrintingMethod", kBookletMethod, &settings->bookletMethod);
        if (SUCCEEDED(hr)) {
            CXPathBuilder path(document.psfPrefix);
            // Only the job's sheets parameter is read, not DocumentBindBookletDivideSheets.
            hr = path.AddParameterInit(document.privatePrefix, "JobBindBookletDivideSheets");
            if (SUCCEEDED(hr))
                hr = document.GetValueInt(path.GetPath(), &settings->sheetsPerSet);
        }
        if (SUCCEEDED(hr)) {
            std::string control;
            hr = ReadFeatureValue(document, false, "BindingOptionControl", &control);
            TakeWord(hr, control, kOffOn, &settings->optionControl);
        }
        return FAILED(hr) ? hr : S_OK;
    });
}

HRESULT RemoveBindingSettings(CTicketDocument& document)
{
    return GuardResult([&] {
        HRESULT hr = RemoveFeatureAndParameters(document, kJobFeature, "JobBindBookletDivideSheets");
        if (SUCCEEDED(hr))
            hr = RemoveFeatureAndParameters(document, kDocumentFeature, "DocumentBindBookletDivideSheets");
        return hr;
    });
}

HRESULT WriteBindingSettings(CTicketDocument& document, const BindingSettings& settings)
{
    const auto state = static_cast<std::int32_t>(settings.featureState);
    const auto kind = static_cast<std::int32_t>(settings.kind);
    const auto unit = static_cast<std::int32_t>(settings.unit);
    // The bounds match the enums: state -1 to 1, kind 0 to 5, unit 0 to 1. Kind and unit index
    // kBindingKind and kBindingUnit below, and a bad value returns before the ticket is touched.
    if (state < -1 || state > 1 || kind < 0 || kind > 5 || unit < 0 || unit > 1)
        return E_INVALIDARG;
    return RewriteAtRoot(document, [&](XmlNode root) {
        HRESULT hr = RemoveBindingSettings(document);
        if (FAILED(hr) || settings.featureState == FeatureState::Absent)
            return hr;
        const bool job = settings.featureState == FeatureState::Job;
        const std::string name(job ? kJobFeature : kDocumentFeature);
        XmlNode feature, option, reference, gutterInit, gutter, depend, control, sheetsInit;
        // BookletReverseFlip alone is flagged; the flag goes to CreateFeatureWithOption with the
        // option word.
        const bool privateKind = settings.kind == BindingKind::BookletReverseFlip;
        hr = document.CreateFeatureWithOption(false, name, privateKind, kBindingKind[kind], &feature, &option);
        // The gutter becomes a parameter named after the feature, e.g. DocumentBindingGutter. The
        // BindingGutter scored property refers to it through reference, and gutterInit is appended
        // to the root later.
        if (SUCCEEDED(hr))
            hr = document.CreateIntegerParameter(name + "Gutter", settings.gutter, &reference, &gutterInit);
        if (SUCCEEDED(hr))
            hr = document.CreateScoredPropertyWithChild(document.pskPrefix, "BindingGutter", reference, &gutter);
        if (SUCCEEDED(hr))
            hr = document.AppendChild(option, gutter);
        // Only exactly 1 writes "True"; as the reader maps all but "False" to 1, a dependOnDuplex
        // of 2 writes "False" and reads back as 0.
        if (SUCCEEDED(hr))
            hr = document.CreateStringScoredProperty(document.privatePrefix, "DependOnDuplex",
                                                     settings.dependOnDuplex == 1 ? "True" : "False", &depend);
        if (SUCCEEDED(hr))
            hr = document.AppendChild(option, depend);
        // Any optionControl other than Off, like any gutterControl other than Off below, writes
        // "On".
        if (SUCCEEDED(hr))
            hr = document.CreatePropertyValue(document.privatePrefix, "BindingOptionControl", "string",
                                              settings.optionControl != OffOn::Off ? "On" : "Off", &control);
        if (SUCCEEDED(hr))
            hr = document.AppendChild(feature, control);
        if (SUCCEEDED(hr))
            hr = AppendPrivateSubFeature(document, feature, "BindingGutterControl", settings.gutterControl != OffOn::Off ? "On" : "Off");
        if (SUCCEEDED(hr))
            hr = AppendPrivateSubFeature(document, feature, "BindingUnit", kBindingUnit[unit]);
        if (SUCCEEDED(hr))
            hr = AppendPrivateSubFeature(document, feature, "BookletPrintingMethod",
                                         settings.bookletMethod != BookletMethod::AllPagesAtOnce ? "DivideIntoSets"
                                                                                               : "AllPagesAtOnce");
        // The root gets the feature first, then the gutter parameter, then the sheets parameter;
        // the scored properties and option are already inside the feature.
        if (SUCCEEDED(hr))
            hr = document.AppendChild(root, feature);
        if (SUCCEEDED(hr))
            hr = document.AppendChild(root, gutterInit);
        // The sheets parameter's name follows the state, job or document, matching the names
        // RemoveBindingSettings deletes.
        if (SUCCEEDED(hr))
            hr = document.CreatePrivateIntegerParameter(job ? "JobBindBookletDivideSheets" : "DocumentBindBookletDivideSheets",
                                                        settings.sheetsPerSet, &sheetsInit);
        if (SUCCEEDED(hr))
            hr = document.AppendChild(root, sheetsInit);
        return hr;
    });
}
