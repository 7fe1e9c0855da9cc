// Resolving part references and finding them in attribute values.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "parts/AttributeReferences.h"
#include "parts/PartReference.h"

namespace {

// Most cases use this base, a page three folders deep, so up to three .. segments stay inside the
// package and a fourth leaves it.
constexpr const char* kPage = "/Documents/1/Pages/3.fpage";

// One resolution case. The reference is read relative to the part named by base, and any query or
// fragment is split off into suffix. partName is empty unless the target is Part.
struct ResolveCase {
    const char* base;
    const char* reference;
    PartReferenceTarget target;
    const char* partName;  // for Part
    const char* suffix;
};

TEST(PartReference, ResolvesAgainstThePartThatHoldsIt)
{
    using enum PartReferenceTarget;
    // Surrounding whitespace is trimmed. A percent-escaped dot still counts as a dot, so
    // %2E%2E/%2e%2e/x.png from kPage climbs out of Pages and 1 to give /Documents/x.png. Escaped
    // slashes or backslashes and malformed escapes make a reference unusable. Climbing above the
    // root is Unusable, while a scheme or a drive letter is External.
    const ResolveCase cases[] = {
        {kPage, "../Resources/a.ttf", Part, "/Documents/1/Resources/a.ttf", ""},
        {kPage, "/Resources/a.ttf", Part, "/Resources/a.ttf", ""},
        {kPage, "img.png#frag", Part, "/Documents/1/Pages/img.png", "#frag"},
        {kPage, "../FixedDoc.fdoc?x=1#Page2", Part, "/Documents/1/FixedDoc.fdoc", "?x=1#Page2"},
        {kPage, "./x/../y.png", Part, "/Documents/1/Pages/y.png", ""},
        {kPage, "  b.png \t", Part, "/Documents/1/Pages/b.png", ""},
        {"/", "FixedDocumentSequence.fdseq", Part, "/FixedDocumentSequence.fdseq", ""},
        // percent escapes are kept as written; decoded dots are dots
        {kPage, "../Resources/A%20B.png", Part, "/Documents/1/Resources/A%20B.png", ""},
        {kPage, "%2E%2E/%2e%2e/x.png", Part, "/Documents/x.png", ""},
        {"/a.fpage", "%2E%2E/x.png", Unusable, "", ""},
        {"/a.fpage", "a%2Fb.png", Unusable, "", ""},
        {"/a.fpage", "a%5C..%5Cb.png", Unusable, "", ""},
        {"/a.fpage", "a%zzb.png", Unusable, "", ""},
        {"/a.fpage", "a%2", Unusable, "", ""},
        // pack URIs name a part of this package after their authority
        {kPage, "pack://application:,,,/Resources/x.png", Part, "/Resources/x.png", ""},
        {kPage, "PACK://file:,,,c:,,job.xps/Fonts/../Fonts/f.ttf", Part, "/Fonts/f.ttf", ""},
        {kPage, "pack://application:,,,", Unusable, "", ""},
        {kPage, "pack://application:,,,/../x.png", Unusable, "", ""},
        // leaving the package
        {"/a.fpage", "../x.png", Unusable, "", ""},
        {kPage, "../../../../x.png", Unusable, "", ""},
        {kPage, "http://example.com/x.png", External, "", ""},
        {kPage, "file:///etc/passwd", External, "", ""},
        {kPage, "C:/x.png", External, "", ""},
        // not part names
        {kPage, "", Unusable, "", ""},
        {kPage, "   ", Unusable, "", ""},
        {kPage, "#only", Unusable, "", ""},
        {kPage, "x/", Unusable, "", ""},
        {kPage, "x//y.png", Unusable, "", ""},
        {kPage, "x\\..\\y.png", Unusable, "", ""},
        {kPage, "x/a:b.png", Unusable, "", ""},
        {kPage, "x\x01.png", Unusable, "", ""},
    };
    // Each field is checked on its own, with base and reference in the message so a failing row
    // can be found.
    for (const ResolveCase& c : cases) {
        const ResolvedPartReference resolved = ResolvePartReference(c.base, c.reference);
        EXPECT_EQ(resolved.target, c.target) << c.base << " + " << c.reference;
        EXPECT_EQ(resolved.partName, c.partName) << c.base << " + " << c.reference;
        EXPECT_EQ(resolved.suffix, c.suffix) << c.base << " + " << c.reference;
    }
}

// One reference as found: its kind and the text it covers in the attribute value. The defaulted
// equality lets whole vectors be compared.
struct FoundReference {
    PartReferenceKind kind;
    std::string text;
    bool operator==(const FoundReference&) const = default;
};

struct FindCase {
    const char* element;
    const char* attribute;
    const char* value;
    std::vector<FoundReference> found;
};

TEST(AttributeReferences, FindsEveryReferenceInItsPlace)
{
    using enum PartReferenceKind;
    // FontUri counts only on Glyphs. ImageSource is either a plain URI or a ColorConvertedBitmap
    // extension that gives an image and a profile; any other brace extension yields nothing. A
    // ResourceDictionary Source is reported even when empty. A ContextColor value yields its first
    // token as a profile, and NavigateUri is a Link on any element.
    const FindCase cases[] = {
        {"Glyphs", "FontUri", " ../f.odttf ", {{Font, "../f.odttf"}}},
        {"Path", "FontUri", "../f.odttf", {}},
        {"ImageBrush", "ImageSource", "i.png", {{Image, "i.png"}}},
        {"ImageBrush", "ImageSource", "{ColorConvertedBitmap ../i.tif ../p.icc}", {{Image, "../i.tif"}, {ColorProfile, "../p.icc"}}},
        {"ImageBrush", "ImageSource", "{ColorConvertedBitmapX i.tif p.icc}", {}},
        {"ImageBrush", "ImageSource", "{StaticResource img}", {}},
        {"ImageBrush", "ImageSource", "", {}},
        {"ResourceDictionary", "Source", "r.dict", {{ResourceDictionary, "r.dict"}}},
        {"ResourceDictionary", "Source", "", {{ResourceDictionary, ""}}},
        {"Path", "Fill", "ContextColor /p.icc 1,0,0,0", {{ColorProfile, "/p.icc"}}},
        {"SolidColorBrush", "Color", " ContextColor ../p.icc 1,0.5,0.5,0.5", {{ColorProfile, "../p.icc"}}},
        {"Path", "Fill", "ContextColorX /p.icc", {}},
        {"Path", "Fill", "#FF000000", {}},
        {"Canvas", "NavigateUri", "http://example.com/", {{Link, "http://example.com/"}}},
        {"Path", "NavigateUri", "../FixedDoc.fdoc#P2", {{Link, "../FixedDoc.fdoc#P2"}}},
    };
    for (const FindCase& c : cases) {
        std::vector<FoundReference> found;
        const std::string_view value = c.value;
        // Offsets and lengths index the untrimmed value, so the spaces around ../f.odttf fall
        // outside the reported text.
        for (const AttributeReference& r : FindAttributeReferences(c.element, c.attribute, value))
            found.push_back({r.kind, std::string(value.substr(r.offset, r.length))});
        EXPECT_EQ(found, c.found) << c.element << " " << c.attribute << "=\"" << c.value << "\"";
    }
}

}  // namespace
