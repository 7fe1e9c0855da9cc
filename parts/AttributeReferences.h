#pragma once
// Where page markup and resource dictionaries name other parts: Glyphs FontUri, ImageBrush
// ImageSource (also both names of "{ColorConvertedBitmap image profile}"), ResourceDictionary
// Source, the profile of a "ContextColor /profile.icc 1,0,0,0" colour in any attribute, and the
// NavigateUri of any element. The package reader gathers resources with it and the copier
// rewrites references with it when content moves into another part.
#include <cstddef>
#include <string_view>

enum class PartReferenceKind { Font, Image, ColorProfile, ResourceDictionary, Link };

// One reference: its place in the attribute value, white space around it excluded.
struct AttributeReference {
    PartReferenceKind kind = PartReferenceKind::Link;
    std::size_t offset = 0;
    std::size_t length = 0;
};

// The references of one attribute value, in the order written (two at most).
struct AttributeReferences {
    AttributeReference items[2];
    std::size_t count = 0;

    const AttributeReference* begin() const { return items; }
    const AttributeReference* end() const { return items + count; }
};

// The references held by the unprefixed attribute attributeName of element elementName (local
// names). Empty references are left out, except an empty ResourceDictionary Source, which names
// a dictionary that cannot be had. Other markup extensions ("{StaticResource x}") name no part.
AttributeReferences FindAttributeReferences(std::string_view elementName, std::string_view attributeName,
                                            std::string_view value);
