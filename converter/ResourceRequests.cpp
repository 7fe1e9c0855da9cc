/*
 * Asks the host's font, profile and image callbacks for each resource the page markup names, once
 * per kind and name per page, and gathers one log line per call with the page's markup. StartPage
 * installs the page context and callbacks. OnAttribute parses attribute values and hands each name
 * to Request, which calls the callback, digests the result through Digest and logs it. Digests
 * from the current and previous page are kept so repeated bytes are not hashed again.
 */
#include "converter/ResourceRequests.h"

#include <openssl/evp.h>

#include <cstdlib>
#include <sstream>
#include <vector>

#include "converter/JsonLine.h"

namespace {

// The converter's own allocator for the callbacks' results.
void* Allocate(std::uint32_t size) { return std::malloc(size ? size : 1); }
void Release(void* block) { std::free(block); }

// Lowercase hex, high nibble first: a digest byte 0xA7 becomes "a7". A failure gives an empty
// string, which Digest treats as no digest yet.
std::string Sha256Hex(const void* data, std::size_t size)
{
    unsigned char digest[EVP_MAX_MD_SIZE];
    unsigned int length = 0;
    if (!EVP_Digest(data, size, digest, &length, EVP_sha256(), nullptr))
        return {};
    static constexpr char kHex[] = "0123456789abcdef";
    std::string hex;
    for (unsigned i = 0; i < length; ++i) {
        hex += kHex[digest[i] >> 4];
        hex += kHex[digest[i] & 15];
    }
    return hex;
}

// Splits on whitespace; runs of spaces collapse, and blank text gives no words.
std::vector<std::string> Words(std::string_view text)
{
    std::vector<std::string> words;
    std::istringstream stream{std::string(text)};
    for (std::string word; stream >> word;)
        words.push_back(word);
    return words;
}

// Bytes 0x20,0x03 read as 800; Big32 reads 00 00 01 00 as 256.
std::uint32_t Little16(const std::uint8_t* p) { return p[0] | std::uint32_t(p[1]) << 8; }
std::uint32_t Big32(const std::uint8_t* p)
{
    return std::uint32_t(p[0]) << 24 | std::uint32_t(p[1]) << 16 | std::uint32_t(p[2]) << 8 | p[3];
}

} // namespace

void CResourceRequests::StartPage(void* page, GetXPSFontDataFn font, GetXPSICCDataFn profile, GetXPSImageDataFn image)
{
    page_ = page;
    font_ = font;
    profile_ = profile;
    image_ = image;
    // What the page before did not ask for is let go: a job's images are not all kept.
    std::erase_if(digested_, [this](const auto& entry) { return !asked_.contains(entry.first); });
    asked_.clear();
}

void CResourceRequests::OnAttribute(std::string_view name, const char* value, COutputChannel& output)
{
    const std::string_view text(value);
    if (name == "FontUri") {
        Request(Kind::Font, text, output);
    } else if (name == "ImageSource") {
        // "{ColorConvertedBitmap image profile}" names both; other markup extensions name neither.
        if (text.starts_with("{ColorConvertedBitmap")) {
            // The text between the braces: "{ColorConvertedBitmap a.png b.icc}" gives the words
            // ColorConvertedBitmap, a.png and b.icc, so the image is words[1] and the profile
            // words[2].
            std::string inner(text.substr(1, text.find('}') == std::string_view::npos ? text.npos : text.find('}') - 1));
            const auto words = Words(inner);
            if (words.size() >= 2)
                Request(Kind::Image, words[1], output);
            if (words.size() >= 3)
                Request(Kind::Profile, words[2], output);
        } else if (!text.starts_with("{") && !text.empty()) {
            Request(Kind::Image, text, output);
        }
    } else if (text.starts_with("ContextColor ")) {
        const auto words = Words(text);
        if (words.size() >= 2)
            Request(Kind::Profile, words[1], output);
    }
}

const std::string& CResourceRequests::Digest(const Asked& asked, const void* data, std::size_t size)
{
    // Every page asks again for the same fonts, which may be large: the bytes served for the page
    // before are compared, which costs a small part of hashing them anew.
    const std::string_view bytes(static_cast<const char*>(data), size);
    DigestedPart& known = digested_[asked];
    // Recomputed when nothing was hashed yet, when the hash failed, or when the bytes differ from
    // those last served under this kind and name.
    if (known.digest.empty() || known.bytes != bytes) {
        known.bytes.assign(bytes);
        known.digest = Sha256Hex(data, size);
    }
    return known.digest;
}

void CResourceRequests::Request(Kind kind, std::string_view name, COutputChannel& output)
{
    // With no page context, or with the same kind and name already asked on this page, there is no
    // call and no log line.
    if (!page_ || !asked_.emplace(kind, std::string(name)).second)
        return;
    const std::string partName(name);
    void* data = nullptr;
    std::uint32_t size = 0;
    std::int32_t ok = 0;
    const char* call = kind == Kind::Font ? "GetXPSFontData" : kind == Kind::Profile ? "GetXPSICCData" : "GetXPSImageData";
    if (kind == Kind::Image) {
        if (image_)
            ok = image_(Allocate, Release, page_, partName.c_str(), nullptr, nullptr, &data);
        if (ok && data) {
            const auto* header = static_cast<const std::uint8_t*>(data);
            // The image callback gives no size, so it is derived from the returned header: width
            // 100, height 50, 3 bytes per pixel and byte 23 not 2 give 512 + 15000 = 15512.
            size = 512 + header[16] * Little16(header + 8) * Little16(header + 10) + (header[23] == 2 ? Big32(header + 28) : 0);
        }
    } else {
        const GetXPSFontDataFn bytes = kind == Kind::Font ? font_ : profile_;
        if (bytes)
            ok = bytes(Allocate, Release, page_, partName.c_str(), nullptr, nullptr, &data, &size);
    }
    CJsonLine line(call, output.LineBuffer());
    // ok is true only when the callback succeeded and returned a block; size is logged whenever
    // the callback succeeded.
    line.Latin1("name", partName.c_str()).Boolean("ok", ok && data).Number("size", ok ? size : 0);
    if (ok && data) {
        line.Utf8("sha256", Digest({kind, partName}, data, size));
        if (kind == Kind::Image) {
            const auto* header = static_cast<const std::uint8_t*>(data);
            line.Number("width", Little16(header + 8))
                .Number("height", Little16(header + 10))
                .Number("bytesPerPixel", header[16])
                .Number("colorType", header[17])
                .Number("resX", Little16(header + 12))
                .Number("resY", Little16(header + 14));
        }
    }
    // Freed with the same Release handed to the callback; free ignores a null block when nothing
    // came back.
    Release(data);
    // Asked while the page's markup is fed: gathered with it.
    output.Gather(line.Finish());
}
