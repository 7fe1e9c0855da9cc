/*
 * Finds a repeated name by reading only three things: the ZIP's end-of-directory record, its ZIP64
 * counterpart when the 32-bit fields are saturated, and the central directory itself. It then
 * walks the directory records, collecting names in a set, and returns the first name already in
 * the set. Any record or size that cannot be read or lies outside the file ends the search with
 * nullopt.
 */
#include "host/package/RepeatedZipEntry.h"

#include <algorithm>
#include <cstdint>
#include <fstream>
#include <string_view>
#include <unordered_set>
#include <vector>

namespace {

constexpr std::uint32_t kEndOfDirectory = 0x06054b50;
constexpr std::uint32_t kZip64Locator = 0x07064b50;
constexpr std::uint32_t kZip64EndOfDirectory = 0x06064b50;
constexpr std::uint32_t kDirectoryRecord = 0x02014b50;
constexpr std::size_t kEndRecordSize = 22;
constexpr std::size_t kLocatorSize = 20;
constexpr std::size_t kDirectoryRecordSize = 46;

// Reads a size-byte little-endian integer at at: bytes 0x50, 0x4b give 0x4b50.
std::uint64_t Little(const std::vector<char>& bytes, std::size_t at, int size)
{
    std::uint64_t value = 0;
    for (int i = size - 1; i >= 0; --i)
        value = value << 8 | static_cast<unsigned char>(bytes[at + static_cast<std::size_t>(i)]);
    return value;
}

bool ReadAt(std::ifstream& file, std::uint64_t offset, std::size_t size, std::vector<char>* bytes)
{
    bytes->resize(size);
    // Clears any failure or end-of-file state from an earlier read, which would otherwise make the
    // seek and read fail.
    file.clear();
    file.seekg(static_cast<std::streamoff>(offset));
    return static_cast<bool>(file.read(bytes->data(), static_cast<std::streamsize>(size)));
}

} // namespace

std::optional<std::string> RepeatedZipEntry(const std::string& path)
{
    std::ifstream file(path, std::ios::binary | std::ios::ate);
    if (!file)
        return std::nullopt;
    const std::uint64_t fileSize = static_cast<std::uint64_t>(file.tellg());
    // The end record sits in the last 64 KiB (its comment), with the ZIP64 locator before it.
    const std::uint64_t tail = std::min<std::uint64_t>(fileSize, 65535 + kEndRecordSize + kLocatorSize);
    std::vector<char> bytes;
    if (tail < kEndRecordSize || !ReadAt(file, fileSize - tail, tail, &bytes))
        return std::nullopt;
    // Scans backwards from the last place a whole end record fits; for a 100-byte file the first
    // candidate is offset 78 and the last is 0.
    std::size_t end = tail - kEndRecordSize + 1;
    do {
        --end;
    } while (end > 0 && Little(bytes, end, 4) != kEndOfDirectory);
    if (Little(bytes, end, 4) != kEndOfDirectory)
        return std::nullopt;
    std::uint64_t size = Little(bytes, end + 12, 4);
    std::uint64_t offset = Little(bytes, end + 16, 4);
    // A field of all ones means the real value is in the ZIP64 end record, whose offset the
    // locator holds 8 bytes in.
    if ((size == 0xFFFFFFFF || offset == 0xFFFFFFFF) && end >= kLocatorSize && Little(bytes, end - kLocatorSize, 4) == kZip64Locator) {
        const std::uint64_t record = Little(bytes, end - kLocatorSize + 8, 8);
        if (record > fileSize || !ReadAt(file, record, 56, &bytes) || Little(bytes, 0, 4) != kZip64EndOfDirectory)
            return std::nullopt;
        size = Little(bytes, 40, 8);
        offset = Little(bytes, 48, 8);
    }
    if (offset > fileSize || size > fileSize - offset || !ReadAt(file, offset, static_cast<std::size_t>(size), &bytes))
        return std::nullopt;
    std::unordered_set<std::string_view> names;
    // Walks records while one begins with the record signature; each is 46 bytes plus its name,
    // extra and comment lengths.
    for (std::size_t at = 0; at + kDirectoryRecordSize <= bytes.size() && Little(bytes, at, 4) == kDirectoryRecord;) {
        const std::size_t nameSize = Little(bytes, at + 28, 2);
        const std::size_t next = at + kDirectoryRecordSize + nameSize + Little(bytes, at + 30, 2) + Little(bytes, at + 32, 2);
        if (at + kDirectoryRecordSize + nameSize > bytes.size())
            break;
        const std::string_view name(bytes.data() + at + kDirectoryRecordSize, nameSize);
        if (!names.insert(name).second)
            return std::string(name);
        at = next;
    }
    return std::nullopt;
}
