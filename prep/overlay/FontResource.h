#pragma once
// The font of a text overlay: chosen by the overlay's face name, weight, italic flag and character
// set, the overlay's text measured with it in 1/96 inch (per character and as a whole), its
// ascent and descent, underline and strike-out geometry and format 12 glyph lookup; as a part
// resource, the regular face's font file written once per face and job as an obfuscated font part.
#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include "platform/fonts/FontFace.h"
#include "platform/fonts/SfntTables.h"
#include "prep/overlay/OverlayContext.h"
#include "prep/resources/PartResource.h"

inline constexpr char kObfuscatedFontContentType[] = "application/vnd.ms-package.obfuscated-opentype";

class CFontResource final : public CPartResource {
public:
    // Measures the overlay's text and loads the font's data. Raises CXDException: E_INVALIDARG
    // when the context is not a text overlay's or the face name has 32 characters or more, the
    // font lookup's failure otherwise.
    explicit CFontResource(const OverlayContext& context);

    HRESULT MeasureText();
    // The regular face's font data (one font cut out of a collection), then its line metrics.
    HRESULT LoadFontData();
    // Reads the underline and strike-out geometry of fontData; keeps the defaults for a font
    // without head, OS/2 or post. Always S_OK.
    HRESULT ReadLineMetrics(std::string_view fontData);
    // The glyph of one character (one code point) through the font's format 12 character map.
    bool LookupGlyphIndex(char32_t character, std::uint32_t* index) const;

    const IID& PartInterface() const override { return IPartFont::kIid; }

    // What the text was measured with (lfHeight is minus the em in 1/96 inch).
    const LogFont& MeasuringFont() const { return logFont_; }
    std::int32_t TextWidth() const { return textWidth_; }
    std::int32_t TextHeight() const { return textHeight_; }
    // One advance per character; a surrogate pair is one character.
    const std::vector<std::int32_t>& Advances() const { return advances_; }
    const FontTextMetrics& TextMetrics() const { return textMetrics_; }
    const FontLineMetrics& LineMetrics() const { return lineMetrics_; }
    const std::string& FontData() const { return *fontData_; }

protected:
    // The face name and the font file it became: two faces one file serves share a part.
    std::string Key() const override;
    // "/XXXXXXXX-XXXX-XXXX-XXXX-XXXXXXXXXXXX.odttf" after the resource's GUID.
    std::string PartName() const override;
    // The regular face's font data, as it stands.
    HRESULT GetContent(const std::string** content) override;
    HRESULT DescribePart(IPartBase* part) override;

private:
    OverlayContext context_;
    std::string faceName_;
    LogFont logFont_;
    std::unique_ptr<CFontFace> regularFace_;
    std::string fontKey_;
    GUID guid_;
    std::int32_t textWidth_ = 0;
    std::int32_t textHeight_ = 0;
    std::vector<std::int32_t> advances_;
    FontTextMetrics textMetrics_;
    std::shared_ptr<const std::string> fontData_ = std::make_shared<const std::string>();
    FontLineMetrics lineMetrics_;
};
