#pragma once
// What the readers and writers of the layout settings share: the word lists of the options and
// the rule that an absent element, or a word outside the list, leaves a field as it was.
#include <cstdint>
#include <span>
#include <string>
#include <string_view>

#include "framework/TicketDocument.h"

namespace layout_words {

inline constexpr std::string_view kOffOn[] = {"Off", "On"};
inline constexpr std::string_view kPresentationDirection[] = {"RightBottom", "BottomRight", "LeftBottom", "BottomLeft"};
inline constexpr std::string_view kBorderLine[] = {"None", "SolidLine", "BreakLine"};
inline constexpr std::string_view kBindingKind[] = {"BindBottom", "BindLeft", "BindRight", "BindTop", "Booklet",
                                                    "BookletReverseFlip"};
inline constexpr std::string_view kBindingUnit[] = {"microns", "inches"};
inline constexpr std::string_view kBookletMethod[] = {"AllPagesAtOnce", "DivideIntoSets"};
inline constexpr std::string_view kDuplexMode[] = {"", "Automatic", "Manual"};
inline constexpr std::string_view kMirror[] = {"MirrorImageWidth", "MirrorImageHeight", "None"};

// A read that finds nothing is no failure.
inline HRESULT Found(HRESULT hr) { return hr == ResultNotFound ? S_OK : hr; }

// field = the index of text in words when the read succeeded and text is one of them.
inline void TakeWord(HRESULT read, std::string_view text, std::span<const std::string_view> words, std::int32_t* field)
{
    const int index = read == S_OK ? CTicketDocument::WordIndex(text, words) : -1;
    if (index >= 0)
        *field = index;
}

// The word of index in words, or empty when index is outside the list.
inline std::string_view WordAt(std::int32_t index, std::span<const std::string_view> words)
{
    return index >= 0 && static_cast<std::size_t>(index) < words.size() ? words[index] : std::string_view();
}

// A private sub-feature of feature with one private option named word, appended to feature.
HRESULT AppendPrivateSubFeature(CTicketDocument& document, XmlNode feature, std::string_view name,
                                std::string_view word);

}  // namespace layout_words
