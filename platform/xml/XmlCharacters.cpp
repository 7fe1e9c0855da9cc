/*
 * Checks UTF-8 text against the characters XML 1.0 allows. XmlSequenceLength measures one
 * non-ASCII character at a time. The other two functions walk the text with it: IsPrintableXmlText
 * rejects the whole text at the first bad byte, while XmlCharactersOf replaces each bad byte in
 * place.
 */
#include "platform/xml/XmlCharacters.h"

std::size_t XmlSequenceLength(std::string_view text)
{
    // Bytes past the end read as 0, which is never a continuation byte, so a sequence cut short
    // fails the check instead of reading out of bounds.
    const auto byte = [&](std::size_t i) { return i < text.size() ? static_cast<unsigned char>(text[i]) : 0u; };
    const auto continuation = [&](std::size_t i, unsigned low = 0x80, unsigned high = 0xBF) {
        return byte(i) >= low && byte(i) <= high;
    };
    const unsigned lead = byte(0);
    if (lead >= 0xC2 && lead <= 0xDF)
        return continuation(1) ? 2 : 0;
    if (lead >= 0xE0 && lead <= 0xEF) {
        // E0 needs A0..BF next to refuse overlong forms; ED needs 80..9F to refuse surrogates.
        // Example: ED A0 80 (U+D800) returns 0.
        const unsigned low = lead == 0xE0 ? 0xA0 : 0x80, high = lead == 0xED ? 0x9F : 0xBF;
        if (!continuation(1, low, high) || !continuation(2))
            return 0;
        // EF BF BE and EF BF BF encode U+FFFE and U+FFFF, which XML forbids.
        return lead == 0xEF && byte(1) == 0xBF && byte(2) >= 0xBE ? 0 : 3;
    }
    if (lead >= 0xF0 && lead <= 0xF4) {
        // F0 needs 90..BF to refuse overlong forms; F4 needs 80..8F to stay at or below U+10FFFF.
        const unsigned low = lead == 0xF0 ? 0x90 : 0x80, high = lead == 0xF4 ? 0x8F : 0xBF;
        return continuation(1, low, high) && continuation(2) && continuation(3) ? 4 : 0;
    }
    return 0;
}

bool IsPrintableXmlText(std::string_view text)
{
    for (std::size_t i = 0; i < text.size();) {
        const auto c = static_cast<unsigned char>(text[i]);
        if (c < 0x80) {
            // DEL is rejected here as well, although XmlCharactersOf keeps it.
            if (c < 0x20 || c == 0x7F)
                return false;
            ++i;
            continue;
        }
        const std::size_t length = XmlSequenceLength(text.substr(i));
        if (length == 0)
            return false;
        i += length;
    }
    return true;
}

std::string XmlCharactersOf(std::string_view text)
{
    std::string out;
    out.reserve(text.size());
    for (std::size_t i = 0; i < text.size();) {
        const auto c = static_cast<unsigned char>(text[i]);
        std::size_t length = 1;
        // TAB, LF, CR and DEL are kept; other C0 bytes are replaced.
        const bool kept = c < 0x80 ? c >= 0x20 || c == '\t' || c == '\n' || c == '\r'
                                   : (length = XmlSequenceLength(text.substr(i))) > 0;
        if (kept) {
            out.append(text.substr(i, length));
            i += length;
        } else {
            out.append("\xEF\xBF\xBD");
            // Only one byte is skipped, so each byte of a bad sequence is judged again on its own.
            // Example: the overlong E0 80 80 becomes three U+FFFD.
            ++i;
        }
    }
    return out;
}
