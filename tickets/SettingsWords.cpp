/*
 * Builds a private sub-feature with one private option and appends it to a feature node; a
 * creation failure skips the append.
 */
#include "tickets/SettingsWords.h"

namespace ticket_words {

HRESULT AppendPrivateSubFeature(CTicketDocument& document, XmlNode feature, std::string_view name, std::string_view word)
{
    XmlNode subFeature, option;
    HRESULT hr = document.CreateFeatureWithOption(true, name, true, word, &subFeature, &option);
    if (SUCCEEDED(hr))
        hr = document.AppendChild(feature, subFeature);
    return hr;
}

}  // namespace ticket_words
