#pragma once
// The stand-in for the GDI font services the overlays use: a font chosen by face name, weight,
// italic flag and character set (fontconfig, with its metric-compatible substitutes such as
// Liberation Sans for "Arial"), measured with FreeType in device units of a 96-per-inch display,
// and the bytes of the font file it comes from (one font cut out of a collection).
#include <cstdint>
#include <memory>
#include <string>

#include "platform/com/Hresult.h"

inline constexpr int kDisplayPixelsPerInch = 96;

// What a GDI LOGFONTW asks for, as far as the lookup uses it.
struct LogFont {
    std::int32_t height = 0;  // negative: the em in device units; positive: the cell height
    std::int32_t weight = 400;
    bool italic = false;
    std::uint8_t charSet = 1;  // GDI character set; 1 is the default one
    std::string faceName;      // UTF-8
};

// The face's text metrics in device units (TEXTMETRICW's ascent, descent and height).
struct FontTextMetrics {
    std::int32_t ascent = 0;
    std::int32_t descent = 0;
    std::int32_t height = 0;
};

class CFontFace {
public:
    // Chooses and opens the font that best matches request. E_INVALIDARG for an empty face name
    // or a height of 0; E_FAIL when no scalable font is installed at all.
    static HRESULT Open(const LogFont& request, std::unique_ptr<CFontFace>* face);
    ~CFontFace();
    CFontFace(const CFontFace&) = delete;
    CFontFace& operator=(const CFontFace&) = delete;

    // The advance of one character, rounded to device units; a character the font lacks measures
    // as its missing-glyph box.
    std::int32_t Advance(char32_t codePoint) const;
    const FontTextMetrics& TextMetrics() const { return metrics_; }
    // The file and the font's index in it (0 unless the file is a collection).
    const std::string& FilePath() const { return path_; }
    std::uint32_t FaceIndex() const { return index_; }
    // The font's own bytes: the whole file, or the one font cut out of a collection. The last few
    // fonts read are kept for the process, since every page's overlay asks again.
    HRESULT ReadFontData(std::shared_ptr<const std::string>* data) const;

private:
    CFontFace() = default;
    struct FreeTypeFace;
    std::shared_ptr<const std::string> file_;  // the font file, read by FreeType in place
    std::unique_ptr<FreeTypeFace> ft_;
    std::string path_;
    std::uint32_t index_ = 0;
    std::int32_t em_ = 0;
    FontTextMetrics metrics_;
};
