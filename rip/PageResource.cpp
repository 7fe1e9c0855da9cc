#include "rip/PageResource.h"

#include <algorithm>

namespace {

std::string Latin1ToUtf8(std::string_view text)
{
    std::string out;
    for (const char c : text) {
        const auto byte = static_cast<unsigned char>(c);
        if (byte < 0x80) {
            out += c;
        } else {
            out += static_cast<char>(0xC0 | (byte >> 6));
            out += static_cast<char>(0x80 | (byte & 0x3F));
        }
    }
    return out;
}

} // namespace

std::optional<std::string> ResolvePageResourceName(std::string_view pageName, std::string_view reference)
{
    const bool unsafe = reference.empty() || reference.starts_with("//") ||
                        std::any_of(reference.begin(), reference.end(),
                                    [](char c) { return static_cast<unsigned char>(c) < 0x20 || c == '\\' || c == 0x7F; });
    // A scheme ("file:", "http:") is a colon before the first slash.
    const std::size_t colon = reference.find(':');
    if (unsafe || (colon != std::string_view::npos && colon < reference.find('/')))
        return std::nullopt;
    const std::string utf8 = Latin1ToUtf8(reference.substr(0, reference.find_first_of("?#")));
    const std::string joined =
        utf8.starts_with('/') ? utf8 : std::string(pageName.substr(0, pageName.rfind('/') + 1)) + utf8;
    std::string resolved;
    std::size_t start = 0;
    while (start < joined.size()) {
        std::size_t end = joined.find('/', start);
        if (end == std::string::npos)
            end = joined.size();
        const std::string_view segment = std::string_view(joined).substr(start, end - start);
        if (segment == "..") {
            if (resolved.empty())
                return std::nullopt;
            resolved.erase(resolved.rfind('/'));
        } else if (!segment.empty() && segment != ".") {
            resolved += '/';
            resolved += segment;
        }
        start = end + 1;
    }
    if (resolved.empty())
        return std::nullopt;
    return resolved;
}
