// The date and time formats of a ticket are checked before use: a format that does not fit its
// values is refused, never handed to printf.
#include <gtest/gtest.h>

#include "prep/overlay/OverlayFormatCheck.h"

namespace {

// Three number values; the first member is false for each, and the refusals below show that a text
// conversion such as "%s" is refused against them.
const std::vector<OverlayFieldValue> kNumbers = {{false, 2009, {}}, {false, 3, {}}, {false, 5, {}}};
// A text value first, then two numbers. "März" is four characters but five bytes in UTF-8, and the
// "%-6s" and "%6.2s" rows pad to six characters, so width and precision count characters here, not
// bytes.
const std::vector<OverlayFieldValue> kNameFirst = {{true, 0, "März"}, {false, 12, {}}, {false, 7, {}}};

// One accepted format. A null expected means only the length of the output is checked, as for
// "%99d".
struct GoodCase {
    const char* format;
    const std::vector<OverlayFieldValue>* values;
    const char* expected;
};

TEST(OverlayFormatCheckTest, FormatsWhatFits)
{
    // "%99d" shows that a two-digit width is accepted. "%d%%" shows that a doubled percent sign is
    // a literal that uses no value. "%x %o" prints 3 and 5 unchanged because both are below 8.
    const GoodCase cases[] = {
        {"%d/%02d/%02d", &kNumbers, "2009/03/05"},
        {"%04d-%02d-%02d", &kNumbers, "2009-03-05"},
        {"%s %d:%02d", &kNameFirst, "März 12:07"},
        {"[%-6s]", &kNameFirst, "[März  ]"},
        {"[%6.2s]", &kNameFirst, "[    Mä]"},
        {"%d%% %x %o", &kNumbers, "2009% 3 5"},
        {"%d %d %d %d", &kNumbers, "2009 3 5 0"},  // a conversion past the values takes 0
        {"no conversion", &kNumbers, "no conversion"},
        {"", &kNumbers, ""},
        {"%99d", &kNumbers, nullptr},
    };
    for (const GoodCase& c : cases) {
        std::string why;
        // The check is asked first, and its reason is printed only if it refuses; formatting then
        // has to agree with the check.
        EXPECT_TRUE(CheckOverlayFormat(c.format, *c.values, &why)) << c.format << ": " << why;
        std::string text;
        // ASSERT rather than EXPECT, so the text of a format that failed is never compared.
        ASSERT_EQ(S_OK, FormatOverlayFields(c.format, *c.values, &text)) << c.format;
        if (c.expected)
            EXPECT_EQ(c.expected, text) << c.format;
        else
            EXPECT_EQ(99u, text.size()) << c.format;
    }
}

// Every row is refused against kNumbers. The second string is a piece the reason must contain, not
// the whole reason.
TEST(OverlayFormatCheckTest, RefusesEveryFormatThatDoesNotFit)
{
    const std::pair<const char*, const char*> cases[] = {
        {"%s", "does not take a number"},         // text against an integer
        {"%d %d %s", "does not take a number"},   // text past the values: no pointer there
        {"%n", "%n"},
        {"%d%n", "%n"},
        {"%d %d %d %d %d", "more than four"},
        {"%100d", "width of more than two digits"},
        {"%.100d", "precision of more than two digits"},
        {"%*d", "'*'"},
        {"%.*d", "'*'"},
        {"%ld", "conversion 'l'"},
        {"%lld", "conversion 'l'"},
        {"%hhd", "conversion 'h'"},
        {"%f", "conversion 'f'"},
        {"%p", "conversion 'p'"},
        {"%c", "conversion 'c'"},
        {"%1$d", "conversion '$'"},
        {"%", "without its type"},
        {"%05", "without its type"},
    };
    for (const auto& [format, reason] : cases) {
        std::string why;
        EXPECT_FALSE(CheckOverlayFormat(format, kNumbers, &why)) << format;
        EXPECT_NE(std::string::npos, why.find(reason)) << format << ": " << why;
        // Text set in advance shows that a refused format leaves the output exactly as it was.
        std::string text = "kept";
        EXPECT_EQ(E_INVALIDARG, FormatOverlayFields(format, kNumbers, &text)) << format;
        EXPECT_EQ("kept", text);
    }
    std::string why;
    // The opposite mismatch: an integer conversion against a text value.
    EXPECT_FALSE(CheckOverlayFormat("%d", kNameFirst, &why));
    EXPECT_NE(std::string::npos, why.find("does not take a name")) << why;
}

} // namespace
