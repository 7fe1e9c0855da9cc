/*
 * Turns the converter's Latin-1 reference into UTF-8 and resolves it against the page name,
 * keeping only a result that names a part.
 */
#include "rip/PageResource.h"

#include <utility>

#include "parts/PartReference.h"

namespace {

std::string Latin1ToUtf8(std::string_view text)
{
    std::string out;
    for (const char c : text) {
        const auto byte = static_cast<unsigned char>(c);
        if (byte < 0x80) {
            out += c;
        } else {
            // A byte from 0x80 to 0xFF becomes two UTF-8 bytes: 0xE9 gives 0xC0|3 = 0xC3, then
            // 0x80|0x29 = 0xA9.
            out += static_cast<char>(0xC0 | (byte >> 6));
            out += static_cast<char>(0x80 | (byte & 0x3F));
        }
    }
    return out;
}

} // namespace

std::optional<std::string> ResolvePageResourceName(std::string_view pageName, std::string_view reference)
{
    ResolvedPartReference resolved = ResolvePartReference(pageName, Latin1ToUtf8(reference));
    if (resolved.target != PartReferenceTarget::Part)
        return std::nullopt;
    return std::move(resolved.partName);
}
