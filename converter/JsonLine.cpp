#include "converter/JsonLine.h"

#include <array>
#include <charconv>
#include <cstdio>

namespace {

// For every byte, whether it ends a plain run of UTF-8 text (1: a quote, backslash or control
// character) and of 8-bit text (2: those and everything above ASCII, each byte being a code point).
constexpr std::array<std::uint8_t, 256> kRunStops = [] {
    std::array<std::uint8_t, 256> stops{};
    for (unsigned byte = 0; byte < 256; ++byte) {
        const bool escaped = byte == '"' || byte == '\\' || byte < 0x20;
        stops[byte] = static_cast<std::uint8_t>((escaped ? 1 : 0) | (escaped || byte >= 0x80 ? 2 : 0));
    }
    return stops;
}();

// The length of the run of text that goes into a JSON string as it stands.
std::size_t PlainRun(std::string_view text, bool asciiOnly)
{
    const std::uint8_t stop = asciiOnly ? 2 : 1;
    std::size_t n = 0;
    while (n < text.size() && !(kRunStops[static_cast<unsigned char>(text[n])] & stop))
        ++n;
    return n;
}

} // namespace

CJsonLine::CJsonLine(std::string_view call, std::string& spare) : spare_(spare)
{
    // A line written while another is still open finds the buffer lent and starts its own.
    text_.swap(spare_);
    text_.clear();
    text_.reserve(128);
    text_.push_back('{');
    Utf8("call", call);
}

void CJsonLine::Key(std::string_view key)
{
    // The first key follows "{" alone; the call name is always the first.
    text_.append(text_.size() > 1 ? ",\"" : "\"");
    text_.append(key);
    text_.append("\":");
}

// Escapes what JSON requires and writes everything else as UTF-8.
void CJsonLine::CodePoint(std::uint32_t c)
{
    if (c == '"' || c == '\\') {
        text_ += '\\';
        text_ += static_cast<char>(c);
    } else if (c < 0x20) {
        char escape[8];
        std::snprintf(escape, sizeof escape, "\\u%04x", static_cast<unsigned>(c));
        text_ += escape;
    } else if (c < 0x80) {
        text_ += static_cast<char>(c);
    } else if (c < 0x800) {
        text_ += static_cast<char>(0xC0 | (c >> 6));
        text_ += static_cast<char>(0x80 | (c & 0x3F));
    } else if (c < 0x10000) {
        text_ += static_cast<char>(0xE0 | (c >> 12));
        text_ += static_cast<char>(0x80 | ((c >> 6) & 0x3F));
        text_ += static_cast<char>(0x80 | (c & 0x3F));
    } else {
        text_ += static_cast<char>(0xF0 | (c >> 18));
        text_ += static_cast<char>(0x80 | ((c >> 12) & 0x3F));
        text_ += static_cast<char>(0x80 | ((c >> 6) & 0x3F));
        text_ += static_cast<char>(0x80 | (c & 0x3F));
    }
}

void CJsonLine::Escaped(std::string_view text, bool eightBit)
{
    while (!text.empty()) {
        const std::size_t plain = PlainRun(text, eightBit);
        text_.append(text.substr(0, plain));
        if (plain == text.size())
            return;
        CodePoint(static_cast<unsigned char>(text[plain]));
        text.remove_prefix(plain + 1);
    }
}

void CJsonLine::Integer(std::int64_t value)
{
    char digits[24];
    const auto end = std::to_chars(digits, digits + sizeof digits, value).ptr;
    text_.append(digits, end);
}

CJsonLine& CJsonLine::Number(std::string_view key, std::int64_t value)
{
    Key(key);
    Integer(value);
    return *this;
}

CJsonLine& CJsonLine::Boolean(std::string_view key, bool value)
{
    Key(key);
    text_ += value ? "true" : "false";
    return *this;
}

CJsonLine& CJsonLine::Numbers(std::string_view key, std::initializer_list<std::int64_t> values)
{
    Key(key);
    text_ += '[';
    for (auto it = values.begin(); it != values.end(); ++it) {
        if (it != values.begin())
            text_ += ',';
        Integer(*it);
    }
    text_ += ']';
    return *this;
}

CJsonLine& CJsonLine::Utf8(std::string_view key, std::string_view text)
{
    Key(key);
    text_ += '"';
    Escaped(text, false);
    text_ += '"';
    return *this;
}

CJsonLine& CJsonLine::Latin1(std::string_view key, const char* text)
{
    Key(key);
    if (!text) {
        text_ += "null";
        return *this;
    }
    text_ += '"';
    Escaped(text, true);
    text_ += '"';
    return *this;
}

CJsonLine& CJsonLine::Utf16(std::string_view key, const char16_t* text, std::size_t limit)
{
    Key(key);
    if (!text) {
        text_ += "null";
        return *this;
    }
    text_ += '"';
    for (std::size_t i = 0; i < limit && text[i]; ++i) {
        // Most text is plain ASCII: a run of it goes in at once.
        std::size_t run = i;
        while (run < limit && text[run] >= 0x20 && text[run] < 0x80 && text[run] != '"' && text[run] != '\\')
            ++run;
        if (run > i) {
            const std::size_t at = text_.size();
            text_.resize(at + (run - i));
            for (std::size_t k = i; k < run; ++k)
                text_[at + (k - i)] = static_cast<char>(text[k]);
            i = run - 1;
            continue;
        }
        std::uint32_t c = text[i];
        if (c >= 0xD800 && c < 0xDC00 && i + 1 < limit && text[i + 1] >= 0xDC00 && text[i + 1] < 0xE000) {
            c = 0x10000 + ((c - 0xD800) << 10) + (text[i + 1] - 0xDC00);
            ++i;
        } else if (c >= 0xD800 && c < 0xE000) {
            c = 0xFFFD;
        }
        CodePoint(c);
    }
    text_ += '"';
    return *this;
}

std::string_view CJsonLine::Finish()
{
    text_ += "}\n";
    return text_;
}
