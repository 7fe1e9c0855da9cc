/*
 * Reads and writes the keyword feature PageMirrorImage and the private feature PageReverseImage.
 * Option names are mapped to enum values through the word tables kMirror and kOffOn. Writing
 * removes both features, then recreates them at the root inside RewriteAtRoot. The mirror feature
 * is appended before the reverse feature.
 */
#include "tickets/MirrorSettings.h"

#include "platform/com/XDException.h"
#include "tickets/SettingsWords.h"
#include "tickets/RewriteAtRoot.h"

using namespace ticket_words;

HRESULT ReadMirrorSettings(const CTicketDocument& document, MirrorSettings* settings)
{
    if (!settings)
        return E_POINTER;
    return GuardResult([&] {
        std::string option;
        bool isPrivate = false;
        HRESULT hr = document.GetOptionName(document.pskPrefix, "PageMirrorImage", &option, &isPrivate);
        if (FAILED(Found(hr)))
            return hr;
        // TakeWord gets hr, so an absent option or an unknown word leaves mirror unchanged.
        TakeWord(hr, option, kMirror, &settings->mirror);
        // The name is cleared so the second lookup starts empty rather than holding the mirror
        // option's name.
        option.clear();
        hr = document.GetOptionName(document.privatePrefix, "PageReverseImage", &option, &isPrivate);
        if (FAILED(Found(hr)))
            return hr;
        // Passing ResultNotFound for an option without the private prefix makes TakeWord skip it,
        // so reverse keeps its value.
        TakeWord(isPrivate ? hr : ResultNotFound, option, kOffOn, &settings->reverse);
        return S_OK;
    });
}

HRESULT WriteMirrorSettings(CTicketDocument& document, const MirrorSettings& settings)
{
    return RewriteAtRoot(document, [&](XmlNode root) {
        HRESULT hr = document.RemoveFeature("PageMirrorImage");
        if (SUCCEEDED(hr))
            hr = document.RemovePrivateFeature("PageReverseImage");
        XmlNode mirror, reverse, option;
        if (SUCCEEDED(hr))
            hr = document.CreateFeatureWithOption(false, "PageMirrorImage", false, WordAt(settings.mirror, kMirror), &mirror,
                                                  &option);
        if (SUCCEEDED(hr))
            hr = document.AppendChild(root, mirror);
        if (SUCCEEDED(hr))
            hr = document.CreateFeatureWithOption(true, "PageReverseImage", true, settings.reverse != OffOn::Off ? "On" : "Off",
                                                  &reverse, &option);
        if (SUCCEEDED(hr))
            hr = document.AppendChild(root, reverse);
        return hr;
    });
}
