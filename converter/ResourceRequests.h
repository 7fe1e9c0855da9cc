#pragma once
// What the reference converter asks of the RIP filter's resource callbacks: every font, image and
// colour profile that the markup of a page names (FontUri, ImageSource, ColorConvertedBitmap and
// ContextColor values), each once per page, and one call-log line per call with a digest of what
// came back (docs/converter.md).
#include <map>
#include <set>
#include <string>
#include <string_view>
#include <utility>

#include "converter/OutputChannel.h"

class CResourceRequests {
public:
    // A new page: its context and the callbacks given to XpsSetConvResAPI. Names asked for on
    // earlier pages are asked for again.
    void StartPage(void* page, GetXPSFontDataFn font, GetXPSICCDataFn profile, GetXPSImageDataFn image);

    // Asks for the resources the attribute's value names (8-bit text), logging each call on output.
    void OnAttribute(std::string_view name, const char* value, COutputChannel& output);

private:
    enum class Kind { Font, Profile, Image };
    void Request(Kind kind, std::string_view name, COutputChannel& output);
    using Asked = std::pair<Kind, std::string>;
    // The hex SHA-256 of the bytes served for what was asked.
    const std::string& Digest(const Asked& asked, const void* data, std::size_t size);

    void* page_ = nullptr;
    GetXPSFontDataFn font_ = nullptr;
    GetXPSICCDataFn profile_ = nullptr;
    GetXPSImageDataFn image_ = nullptr;
    std::set<Asked> asked_;
    // The bytes served for the parts of this page and the page before, and their digests.
    struct DigestedPart {
        std::string bytes;
        std::string digest;
    };
    std::map<Asked, DigestedPart> digested_;
};
