/*
 * Checks and applies the header/footer's printf-style date and time formats. WalkFormat scans a
 * format once, splitting literal text from conversions that ReadConversion parses and vets, and
 * pairs each conversion with its value by position. CheckOverlayFormat runs it with callbacks that
 * do nothing. FormatOverlayFields runs it with callbacks that build the text, so a format that
 * fails writes nothing. Numbers go through snprintf with the vetted spec, while names are padded
 * and cut here by UTF-8 characters.
 */
#include "prep/overlay/OverlayFormatCheck.h"

#include <cstdio>
#include <new>

namespace {

constexpr std::string_view kIntegerConversions = "diouxX";
constexpr int kMaxDigits = 2;

// One conversion of a format: the text from '%' to the conversion character.
struct Conversion {
    std::string_view spec;
    bool leftAlign = false;
    int width = 0;
    int precision = -1;
    char kind = 0;
};

// Reads the conversion at format[*at] (just past '%'); false with *why when it is not one this
// filter formats.
bool ReadConversion(std::string_view format, std::size_t* at, Conversion* conversion, std::string* why)
{
    // start is the '%' itself, so the spec kept below includes it and can be handed to snprintf as
    // it stands.
    const std::size_t start = *at - 1;
    std::size_t i = *at;
    // Flags are skipped; of these, only '-' matters to %s, which is padded by hand. Repeats such
    // as "--" are accepted.
    while (i < format.size() && std::string_view("-+ #0").find(format[i]) != std::string_view::npos) {
        conversion->leftAlign = conversion->leftAlign || format[i] == '-';
        ++i;
    }
    auto number = [&](int* value) {
        int digits = 0;
        *value = 0;
        while (i < format.size() && format[i] >= '0' && format[i] <= '9') {
            // The count fails on the third digit before adding it, so "%123d" is refused rather
            // than read as 123.
            if (++digits > kMaxDigits)
                return false;
            *value = *value * 10 + (format[i++] - '0');
        }
        return true;
    };
    if (!number(&conversion->width)) {
        *why = "a width of more than two digits";
        return false;
    }
    if (i < format.size() && format[i] == '.') {
        ++i;
        if (!number(&conversion->precision)) {
            *why = "a precision of more than two digits";
            return false;
        }
    }
    if (i >= format.size()) {
        *why = "a conversion without its type at the end";
        return false;
    }
    const char kind = format[i];
    if (kind == 'n') {
        *why = "%n";
        return false;
    }
    // Anything else is refused, length modifiers such as 'l' included, since these arrive here as
    // the kind.
    if (kind != 's' && kIntegerConversions.find(kind) == std::string_view::npos) {
        *why = std::string("the conversion '") + kind + "'";
        if (kind == '*')
            *why = "a width or precision given as '*'";
        return false;
    }
    conversion->kind = kind;
    conversion->spec = format.substr(start, i + 1 - start);
    *at = i + 1;
    return true;
}

// Walks format, calling literal(text) and convert(conversion, value) in order. False with *why
// for a format that does not fit the values.
template <class Literal, class Convert>
bool WalkFormat(std::string_view format, std::span<const OverlayFieldValue> values, std::string* why, Literal literal,
                Convert convert)
{
    // A conversion past the given values takes this default, the number 0, so a %s in that
    // position fails the kind check.
    static const OverlayFieldValue zero;
    std::size_t count = 0;
    std::size_t i = 0;
    while (i < format.size()) {
        const std::size_t percent = format.find('%', i);
        // Called with the text up to the next '%', or with the rest when there is none; the text
        // may be empty.
        literal(format.substr(i, percent == std::string_view::npos ? std::string_view::npos : percent - i));
        if (percent == std::string_view::npos)
            break;
        i = percent + 1;
        // "%%" is a literal percent and does not count as a conversion.
        if (i < format.size() && format[i] == '%') {
            literal("%");
            ++i;
            continue;
        }
        Conversion conversion;
        if (!ReadConversion(format, &i, &conversion, why))
            return false;
        if (++count > kMaxOverlayFieldValues) {
            *why = "more than four conversions";
            return false;
        }
        // count is 1-based, so the third conversion takes values[2].
        const OverlayFieldValue& value = count <= values.size() ? values[count - 1] : zero;
        if (value.isText != (conversion.kind == 's')) {
            *why = "conversion " + std::to_string(count) + " (" + std::string(conversion.spec) + ") does not take " +
                   (value.isText ? "a name" : "a number");
            return false;
        }
        convert(conversion, value);
    }
    return true;
}

// The UTF-8 text cut after at most count characters.
std::string_view FirstCharacters(std::string_view text, int count)
{
    std::size_t i = 0;
    for (int seen = 0; i < text.size(); ++i) {
        // Only lead bytes (those not of the form 10xxxxxx) are counted. The loop stops at the lead
        // byte of character count+1, so "héllo" with count 2 gives "hé", and count 0 gives an
        // empty view.
        if ((static_cast<unsigned char>(text[i]) & 0xC0) != 0x80 && seen++ == count)
            break;
    }
    return text.substr(0, i);
}

std::size_t CharacterCount(std::string_view text)
{
    std::size_t count = 0;
    for (char c : text)
        count += (static_cast<unsigned char>(c) & 0xC0) != 0x80;
    return count;
}

} // namespace

bool CheckOverlayFormat(std::string_view format, std::span<const OverlayFieldValue> values, std::string* why)
{
    std::string reason;
    const bool fits = WalkFormat(format, values, &reason, [](std::string_view) {}, [](const Conversion&, const OverlayFieldValue&) {});
    // The reason reaches *why only on failure, prefixed with the format; why may be null when only
    // the answer is wanted.
    if (!fits && why)
        *why = "the format \"" + std::string(format) + "\" has " + reason;
    return fits;
}

HRESULT FormatOverlayFields(std::string_view format, std::span<const OverlayFieldValue> values, std::string* text)
{
    if (!text)
        return E_POINTER;
    try {
        std::string out, why;
        const bool fits = WalkFormat(
            format, values, &why, [&](std::string_view literal) { out += literal; },
            [&](const Conversion& conversion, const OverlayFieldValue& value) {
                if (conversion.kind == 's') {
                    const std::string_view name = conversion.precision >= 0
                                                      ? FirstCharacters(value.text, conversion.precision)
                                                      : std::string_view(value.text);
                    const std::size_t length = CharacterCount(name);
                    // Padding counts characters, not bytes: "Mär" (4 bytes, 3 characters) under
                    // %5s gets two spaces.
                    const std::string pad(length < static_cast<std::size_t>(conversion.width) ? conversion.width - length : 0, ' ');
                    out += conversion.leftAlign ? std::string(name) + pad : pad + std::string(name);
                    return;
                }
                // Two-digit widths and precisions bound the text: 99 digits and a sign at most.
                char buffer[128];
                const std::string spec(conversion.spec);
                // d and i take the number as it is; o, u, x and X take it as unsigned, so -1 under
                // %x prints ffffffff.
                const int written = conversion.kind == 'd' || conversion.kind == 'i'
                                        ? std::snprintf(buffer, sizeof buffer, spec.c_str(), value.number)
                                        : std::snprintf(buffer, sizeof buffer, spec.c_str(), static_cast<unsigned>(value.number));
                // A negative result appends nothing; a longer result is kept to what the buffer
                // holds, less its terminator.
                if (written > 0)
                    out.append(buffer, static_cast<std::size_t>(written) < sizeof buffer ? written : sizeof buffer - 1);
            });
        // out is moved into *text only when the whole format fits, so a failure leaves *text
        // untouched.
        if (!fits)
            return E_INVALIDARG;
        *text = std::move(out);
        return S_OK;
    } catch (const std::bad_alloc&) {
        return E_OUTOFMEMORY;
    }
}
