#pragma once
// Which bytes of a UTF-8 text are characters XML 1.0 allows: every text written into markup or a
// ticket, and every option text checked before a job, is measured against the same rule.
#include <cstddef>
#include <string>
#include <string_view>

// The length of the well-formed UTF-8 sequence of a character at the start of text that XML
// allows outside the C0 range (U+0080 to U+10FFFF but U+FFFE, U+FFFF and surrogates); 0 when the
// first byte starts none: a stray continuation byte, an overlong form, a surrogate, a value past
// U+10FFFF, a cut sequence, U+FFFE or U+FFFF. ASCII is not measured here (returns 0 too).
std::size_t XmlSequenceLength(std::string_view text);

// Whether text is well-formed UTF-8 of characters XML allows, with no control character at all
// (TAB, LF and CR included): a one-line text of one's own, as an option or a ticket gives it.
bool IsPrintableXmlText(std::string_view text);

// text with every byte that starts no XML character (see XmlSequenceLength; C0 controls but TAB,
// LF and CR) replaced by U+FFFD: what a serializer may write as it stands.
std::string XmlCharactersOf(std::string_view text);
