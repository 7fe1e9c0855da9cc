/*
 * Reads and writes the N-up layout held by the keyword feature JobNUpAllDocumentsContiguously.
 * That layout is its PagesPerSheet scored property, its PresentationDirection sub-feature and its
 * private BorderLine sub-feature. Reading sets featureState to Job only when a positive page count
 * and a direction are both found. Writing removes this feature and DocumentNUp, and rebuilds the
 * job feature only for a positive pagesPerSheet.
 */
#include "tickets/NUpSettings.h"

#include "platform/com/XDException.h"
#include "tickets/SettingsWords.h"
#include "tickets/RewriteAtRoot.h"

using namespace ticket_words;

namespace {
constexpr std::string_view kJobFeature = "JobNUpAllDocumentsContiguously";
constexpr std::string_view kDocumentFeature = "DocumentNUp";
}  // namespace

HRESULT ReadNUpSettings(const CTicketDocument& document, NUpSettings* settings)
{
    if (!settings)
        return E_POINTER;
    return GuardResult([&] {
        bool found = false;
        HRESULT hr = document.FeatureExists(kJobFeature);
        // An absent feature is no failure; reading goes on to BorderLine.
        if (FAILED(hr) && hr != ResultNotFound)
            return hr;
        if (hr == S_OK) {
            std::int32_t pages = 0;
            hr = document.GetScoredPropertyInt(kJobFeature, "PagesPerSheet", &pages);
            if (FAILED(Found(hr)))
                return hr;
            if (hr == S_OK) {
                // pagesPerSheet is set before the direction is looked up. If the direction is
                // absent, the count stays and featureState is not set.
                settings->pagesPerSheet = pages;
                std::string direction;
                bool isPrivate = false;
                hr = document.GetSubFeatureOptionName(document.pskPrefix, kJobFeature, document.pskPrefix,
                                                      "PresentationDirection", &direction, &isPrivate);
                if (FAILED(Found(hr)))
                    return hr;
                if (hr == S_OK) {
                    // For example, PagesPerSheet 0 with a direction present sets pagesPerSheet to
                    // 1, leaves direction untouched and does not mark the feature found.
                    if (pages <= 0) {
                        settings->pagesPerSheet = 1;
                    } else {
                        found = true;
                        TakeWord(S_OK, direction, kPresentationDirection, &settings->direction);
                    }
                }
            }
        }
        // BorderLine is read whether or not the job feature or its page count was found.
        hr = ReadSubFeatureWord(document, kJobFeature, "BorderLine", kBorderLine, &settings->borderLine);
        if (FAILED(Found(hr)))
            return hr;
        // featureState is only ever set to Job here and never cleared, so a value it already held
        // stays when nothing is found.
        if (found)
            settings->featureState = FeatureState::Job;
        return S_OK;
    });
}

HRESULT WriteNUpSettings(CTicketDocument& document, const NUpSettings& settings)
{
    return RewriteAtRoot(document, [&](XmlNode root) {
        HRESULT hr = document.RemoveFeature(kJobFeature);
        if (SUCCEEDED(hr))
            hr = document.RemoveFeature(kDocumentFeature);
        // With pagesPerSheet at 0 or below, both features are removed and none is written, so any
        // DocumentNUp is dropped as well.
        if (FAILED(hr) || settings.pagesPerSheet <= 0)
            return hr;
        XmlNode feature, option, pages, direction, directionOption;
        // No option name is given; the option exists only to carry the PagesPerSheet property.
        hr = document.CreateFeatureWithOption(false, kJobFeature, false, {}, &feature, &option);
        if (SUCCEEDED(hr))
            hr = document.CreateIntegerScoredProperty(document.pskPrefix, "PagesPerSheet", settings.pagesPerSheet, &pages);
        if (SUCCEEDED(hr))
            hr = document.AppendChild(option, pages);
        if (SUCCEEDED(hr))
            hr = document.CreateFeatureWithOption(false, "PresentationDirection", false,
                                                  WordAt(settings.direction, kPresentationDirection), &direction,
                                                  &directionOption);
        if (SUCCEEDED(hr))
            hr = document.AppendChild(feature, direction);
        // BorderLine is nested as a private sub-feature of the job feature, which is where the
        // reading side looks for it.
        if (SUCCEEDED(hr))
            hr = AppendPrivateSubFeature(document, feature, "BorderLine", WordAt(settings.borderLine, kBorderLine));
        // The feature is appended to the root only after all its children are attached, so a
        // failure midway adds nothing to the root.
        if (SUCCEEDED(hr))
            hr = document.AppendChild(root, feature);
        return hr;
    });
}
