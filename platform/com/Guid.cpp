#include "platform/com/Guid.h"

#include <cstdio>

std::string FormatGuid(const GUID& g)
{
    char buffer[40];
    std::snprintf(buffer, sizeof buffer, "{%08X-%04X-%04X-%02X%02X-%02X%02X%02X%02X%02X%02X}", g.Data1, g.Data2, g.Data3,
                  g.Data4[0], g.Data4[1], g.Data4[2], g.Data4[3], g.Data4[4], g.Data4[5], g.Data4[6], g.Data4[7]);
    return buffer;
}

GUID GuidFromName(std::string_view name)
{
    const auto hash = [name](std::uint64_t value) {
        for (const char c : name) {
            value ^= static_cast<unsigned char>(c);
            value *= 0x100000001B3ull;
        }
        return value;
    };
    const std::uint64_t high = hash(0xCBF29CE484222325ull), low = hash(0x84222325CBF29CE4ull);
    GUID guid;
    guid.Data1 = static_cast<std::uint32_t>(high >> 32);
    guid.Data2 = static_cast<std::uint16_t>(high >> 16);
    guid.Data3 = static_cast<std::uint16_t>((high & 0x0FFF) | 0x8000);
    for (int i = 0; i < 8; ++i)
        guid.Data4[i] = static_cast<std::uint8_t>(low >> (56 - 8 * i));
    guid.Data4[0] = static_cast<std::uint8_t>((guid.Data4[0] & 0x3F) | 0x80);
    return guid;
}
