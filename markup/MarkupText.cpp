/*
 * Escapes text for XML output byte by byte through two constant lookup tables, one for attribute
 * values and one for character data. Well-formed multi-byte sequences pass through, and bytes XML
 * cannot hold are replaced. printf-style formatting runs under the C locale, so number formatting
 * does not follow the thread's locale. The file also replaces substrings and writes fixed
 * two-decimal numbers. Formatting failures are raised as CXDException, and the variadic entry
 * points catch them first so that their argument list is ended before the failure propagates.
 */
#include "markup/MarkupText.h"

#include <locale.h>

#include <array>
#include <charconv>
#include <cstdarg>
#include <cstdio>
#include <exception>

#include "platform/com/XDException.h"
#include "platform/xml/XmlCharacters.h"

namespace {

// Per byte: 0 for ordinary text, kCheckSequence for the lead of a multi-byte sequence,
// kReplaceByte for a byte XML does not allow, else the index + 1 of its replacement in kEntities.
struct EscapeTable {
    std::array<unsigned char, 256> attribute{};
    std::array<unsigned char, 256> text{};
};

constexpr std::string_view kEntities[] = {"&amp;", "&lt;", "&gt;", "&quot;", "&apos;", "&#9;", "&#10;", "&#13;"};
constexpr unsigned char kCheckSequence = 0xFE;
constexpr unsigned char kReplaceByte = 0xFF;
// U+FFFD REPLACEMENT CHARACTER, written for each byte that is no XML character.
constexpr std::string_view kReplacement = "\xEF\xBF\xBD";

constexpr EscapeTable MakeEscapeTable()
{
    EscapeTable table;
    // C0 controls have no place in XML 1.0, not even as character references.
    for (unsigned char c = 0; c < 0x20; ++c)
        table.attribute[c] = table.text[c] = kReplaceByte;
    // In character data, tab and newline are kept as they are. Carriage return becomes "&#13;"
    // because XML parsers turn a literal one into a newline.
    table.text['\t'] = table.text['\n'] = 0;
    for (unsigned c = 0x80; c < 0x100; ++c)
        table.attribute[c] = table.text[c] = kCheckSequence;
    // Attribute codes follow the order of kEntities: '&' is 1 ("&amp;") through '\r' at 8
    // ("&#13;"). Tab, newline and carriage return are written as references because
    // attribute-value normalisation would otherwise turn them into spaces.
    const unsigned char attributeSpecials[] = {'&', '<', '>', '"', '\'', '\t', '\n', '\r'};
    for (unsigned char i = 0; i < sizeof attributeSpecials; ++i)
        table.attribute[attributeSpecials[i]] = static_cast<unsigned char>(i + 1);
    // Character data needs no quote escaping. Its codes 1, 2, 3 and 8 index the same kEntities
    // entries.
    table.text['&'] = 1;
    table.text['<'] = 2;
    table.text['>'] = 3;
    table.text['\r'] = 8;
    return table;
}

constexpr EscapeTable kEscapeTable = MakeEscapeTable();

// The C locale, made once; printf-style formatting runs under it on the calling thread only.
locale_t CLocale()
{
    static const locale_t cLocale = newlocale(LC_ALL_MASK, "C", static_cast<locale_t>(nullptr));
    if (!cLocale)
        throw CXDException(E_OUTOFMEMORY);
    return cLocale;
}

class ScopedCLocale {
public:
    // uselocale sets the locale of the calling thread only. The destructor restores the previous
    // one, also when formatting throws.
    ScopedCLocale() : previous_(uselocale(CLocale())) {}
    ~ScopedCLocale() { uselocale(previous_); }
    ScopedCLocale(const ScopedCLocale&) = delete;
    ScopedCLocale& operator=(const ScopedCLocale&) = delete;

private:
    locale_t previous_;
};

__attribute__((format(printf, 2, 0))) void AppendFormatV(std::string& out, const char* format, va_list args)
{
    if (!format)
        throw CXDException(E_INVALIDARG);
    const ScopedCLocale cLocale;
    char small[256];
    va_list measure;
    // A va_list can be read only once, so the measuring call uses a copy and the original is kept
    // for the second pass.
    va_copy(measure, args);
    const int length = std::vsnprintf(small, sizeof small, format, measure);
    va_end(measure);
    if (length < 0)
        throw CXDException(E_INVALIDARG);
    const auto size = static_cast<std::size_t>(length);
    // The small buffer needs room for the terminating zero. A 255-character result fits; a
    // 256-character one is formatted again, directly into out.
    if (size < sizeof small) {
        out.append(small, size);
        return;
    }
    const std::size_t start = out.size();
    // One extra byte is reserved for the zero that vsnprintf writes, and it is cut off again
    // afterwards.
    out.resize(start + size + 1);
    std::vsnprintf(out.data() + start, size + 1, format, args);
    out.resize(start + size);
}

// AppendFormatV with what it raised handed back, so that a variadic caller ends its argument list
// before raising it again.
__attribute__((format(printf, 2, 0))) std::exception_ptr AppendFormatCaught(std::string& out, const char* format,
                                                                           va_list args) noexcept
{
    try {
        AppendFormatV(out, format, args);
        return nullptr;
    } catch (...) {
        return std::current_exception();
    }
}

void RaiseIf(const std::exception_ptr& failure)
{
    if (failure)
        std::rethrow_exception(failure);
}

}  // namespace

void AppendEscapedXml(std::string& out, std::string_view text, EscapeContext context)
{
    const auto& table = context == EscapeContext::Attribute ? kEscapeTable.attribute : kEscapeTable.text;
    const char* const data = text.data();
    const std::size_t size = text.size();
    std::size_t runStart = 0;
    // Bytes that need no change are copied as runs between the bytes that do. Example: for the
    // text "a<b", "a" is flushed at the "<", then "&lt;" is written, then "b" after the loop.
    for (std::size_t i = 0; i < size; ++i) {
        const unsigned char code = table[static_cast<unsigned char>(data[i])];
        if (code == 0)
            continue;
        std::string_view replacement = kReplacement;
        if (code == kCheckSequence) {
            // A valid multi-byte sequence is skipped as a whole. For an invalid lead byte, only
            // that one byte is replaced, and scanning resumes at the next byte.
            if (const std::size_t length = XmlSequenceLength(text.substr(i)); length > 0) {
                i += length - 1;
                continue;
            }
        } else if (code != kReplaceByte) {
            replacement = kEntities[code - 1];
        }
        out.append(data + runStart, i - runStart);
        out.append(replacement);
        runStart = i + 1;
    }
    out.append(data + runStart, size - runStart);
}

HRESULT EscapeXmlText(std::string* text)
{
    if (!text)
        return E_POINTER;
    return GuardResult([&] {
        std::string escaped;
        escaped.reserve(text->size());
        // The attribute table is used, so quotes and white-space controls are escaped too and the
        // result fits inside an attribute value.
        AppendEscapedXml(escaped, *text, EscapeContext::Attribute);
        text->swap(escaped);
        return S_OK;
    });
}

std::size_t ReplaceAll(std::string& text, std::string_view find, std::string_view replacement)
{
    // An empty pattern would match at every position without advancing, so nothing is replaced.
    if (find.empty())
        return 0;
    std::size_t count = 0;
    // The search resumes after the inserted replacement, so a replacement that contains find is
    // not matched again. Replacing "a" by "ab" in "aa" gives "abab" and returns 2.
    for (std::size_t at = text.find(find); at != std::string::npos; at = text.find(find, at + replacement.size())) {
        text.replace(at, find.size(), replacement);
        ++count;
    }
    return count;
}

void AppendFormat(std::string& out, const char* format, ...)
{
    va_list args;
    va_start(args, format);
    const std::exception_ptr failure = AppendFormatCaught(out, format, args);
    va_end(args);
    RaiseIf(failure);
}

std::string FormatMarkup(const char* format, ...)
{
    std::string out;
    va_list args;
    va_start(args, format);
    const std::exception_ptr failure = AppendFormatCaught(out, format, args);
    va_end(args);
    RaiseIf(failure);
    return out;
}

void AppendFixed2(std::string& out, double value)
{
    // Wide enough for the largest double written in fixed notation.
    char buffer[400];
    // Fixed notation with two decimals, independent of locale: 3 becomes "3.00" and -0.5 becomes
    // "-0.50".
    const auto result = std::to_chars(buffer, buffer + sizeof buffer, value, std::chars_format::fixed, 2);
    out.append(buffer, result.ptr);
}
