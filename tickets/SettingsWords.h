#pragma once
// What the readers and writers of the ticket settings share: the word lists of the options and
// the rule that an absent element, or a word outside the list, leaves a field as it was.
#include <cstdint>
#include <span>
#include <string>
#include <string_view>

#include "framework/TicketDocument.h"
#include "tickets/Found.h"

namespace ticket_words {

inline constexpr std::string_view kOffOn[] = {"Off", "On"};
inline constexpr std::string_view kPresentationDirection[] = {"RightBottom", "BottomRight", "LeftBottom", "BottomLeft"};
inline constexpr std::string_view kBorderLine[] = {"None", "SolidLine", "BreakLine"};
inline constexpr std::string_view kBindingKind[] = {"BindBottom", "BindLeft", "BindRight", "BindTop", "Booklet",
                                                    "BookletReverseFlip"};
inline constexpr std::string_view kBindingUnit[] = {"microns", "inches"};
inline constexpr std::string_view kBookletMethod[] = {"AllPagesAtOnce", "DivideIntoSets"};
inline constexpr std::string_view kDuplexMode[] = {"", "Automatic", "Manual"};
inline constexpr std::string_view kMirror[] = {"MirrorImageWidth", "MirrorImageHeight", "None"};

// field = the index of text in words when the read succeeded and text is one of them; field is an
// integer or an enumeration of the words' indices.
template <class Field>
void TakeWord(HRESULT read, std::string_view text, std::span<const std::string_view> words, Field* field)
{
    const int index = read == S_OK ? CTicketDocument::WordIndex(text, words) : -1;
    if (index >= 0)
        *field = static_cast<Field>(index);
}

// The word of index in words, or empty when index is outside the list.
template <class Index>
std::string_view WordAt(Index index, std::span<const std::string_view> words)
{
    const auto at = static_cast<std::int32_t>(index);
    return at >= 0 && static_cast<std::size_t>(at) < words.size() ? words[at] : std::string_view();
}

// field = the index in words of the option of the private sub-feature name of the keyword
// feature (see TakeWord). The read's result: ResultNotFound when either is absent.
template <class Field>
HRESULT ReadSubFeatureWord(const CTicketDocument& document, std::string_view feature, std::string_view name,
                           std::span<const std::string_view> words, Field* field)
{
    std::string option;
    bool isPrivate = false;
    const HRESULT hr =
        document.GetSubFeatureOptionName(document.pskPrefix, feature, document.privatePrefix, name, &option, &isPrivate);
    TakeWord(hr, option, words, field);
    return hr;
}

// A private sub-feature of feature with one private option named word, appended to feature.
HRESULT AppendPrivateSubFeature(CTicketDocument& document, XmlNode feature, std::string_view name,
                                std::string_view word);

}  // namespace ticket_words
