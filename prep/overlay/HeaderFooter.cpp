/*
 * Draws a header or footer as page markup. The constructor checks that the context asks for one
 * and builds its text once, so that a faulty date or time format is reported. It then creates the
 * font resource that measures that text. Layout works only after the font part has a name. It
 * places the line from the font's ascent, descent and width and adds an optional background band
 * and underline and strike-out bands. It then adds one Glyphs element per UTF-8 character, moving
 * x by the font's per-character advances. MakeHeaderFooter turns a failed construction into a null
 * overlay.
 */
#include "prep/overlay/HeaderFooter.h"

#include "markup/MarkupText.h"
#include "platform/com/XDException.h"
#include "prep/overlay/HeaderFooterPlacement.h"
#include "prep/overlay/OverlayMarkupValues.h"
#include "prep/overlay/OverlaySettingsBounds.h"
#include "prep/overlay/OverlayText.h"

namespace {

// The length of the UTF-8 sequence that starts with lead.
std::size_t SequenceLength(unsigned char lead)
{
    // Lead bytes from 0xF0 up start four bytes, from 0xE0 three and from 0xC0 two; anything lower
    // counts as one byte on its own, a stray continuation byte included.
    if (lead >= 0xF0)
        return 4;
    if (lead >= 0xE0)
        return 3;
    return lead >= 0xC0 ? 2 : 1;
}

char32_t DecodeCharacter(std::string_view unit)
{
    const auto lead = static_cast<unsigned char>(unit[0]);
    if (unit.size() == 1)
        return lead;
    // The lead keeps 7 minus size bits. For the bytes E2 82 AC the mask is 0x0F, so code goes 0x2,
    // then 0x82, then 0x20AC as each continuation byte adds six bits.
    char32_t code = lead & (0xFF >> (unit.size() + 1));
    for (std::size_t i = 1; i < unit.size(); ++i)
        code = (code << 6) | (static_cast<unsigned char>(unit[i]) & 0x3F);
    return code;
}

} // namespace

CHeaderFooter::CHeaderFooter(const OverlayContext& overlayContext) : COverlayDrawing(overlayContext)
{
    // Both the overlay's kind and the context's kind must be the header/footer's; anything else is
    // refused before any text or font work.
    if (GetOverlayKind(context) != kOverlayText || context.kind != kHeaderFooterOverlay)
        throw CXDException(E_INVALIDARG);
    // The text is checked before the font measures it, so that a faulty format is told as such.
    std::string text, fault;
    const HRESULT hr = BuildOverlayText(context, &text, &fault);
    // The warning needs a fault text; a failure that left fault empty is raised below without a
    // warning.
    if (FAILED(hr) && !fault.empty())
        TellOverlayWarningOnce("no header or footer: the " + fault);
    ThrowIfFailed(hr);
    // Made last, because its constructor measures the overlay's text, which the check above has
    // just shown can be built.
    font_ = std::make_unique<CFontResource>(context);
}

HRESULT CHeaderFooter::Layout(float pageWidth, float, const FitRect& overlayArea)
{
    // Without the document or the font part's name there is nothing to add elements to and nothing
    // for FontUri to point at.
    if (!document || resourcePartName.empty())
        return E_PENDING;
    return GuardResult([&]() -> HRESULT {
        const HeaderFooterRecord& record = context.headerFooter;
        std::string text;
        HRESULT hr = GetOverlayText(context, &text);
        if (FAILED(hr))
            return hr;
        HeaderFooterTextMetrics metrics;
        metrics.ascent = static_cast<float>(font_->TextMetrics().ascent);
        metrics.descent = static_cast<float>(font_->TextMetrics().descent);
        metrics.textWidth = static_cast<float>(font_->TextWidth());
        const HeaderFooterPlacement placement = PlaceHeaderFooter(record, metrics, pageWidth, overlayArea);
        // The text runs to placement.x + width, each character's origin on the way.
        if (!AllFinite({placement.x, placement.y, placement.x + placement.width, placement.y + metrics.descent,
                        placement.y - metrics.ascent})) {
            // A non-finite start, end, baseline or band edge means the line cannot be placed; the
            // reason names the page's width and the area's height.
            failureReason = OffThePageReason(pageWidth, overlayArea.height);
            return E_INVALIDARG;
        }
        // Band heights scale the font's em fractions by the rounded em. With em 16 and an
        // underline position of -0.125, y1 is y + 2, which is below the baseline because y grows
        // downward (the background's top is y - ascent).
        const auto em = static_cast<float>(placement.em);
        const FontLineMetrics& lines = font_->LineMetrics();
        const std::string fill = ColorText(record.fontColor);
        const std::string emSize = FormatMarkup("%d", placement.em);
        const std::string style = StyleSimulationsText(record.italic, record.bold);
        const float y = placement.y;

        hr = AddElement(XmlNode(), "Canvas", {}, &root);
        XmlNode path;
        // The background is added first, so that the bands and glyphs after it are drawn over it;
        // it spans from descent to ascent across placement.width.
        if (SUCCEEDED(hr) && record.background == HeaderFooterBackground::Opaque)
            hr = AddElement(root, "Path",
                            {{"Data", HeaderFooterBandData(placement, y + metrics.descent, y - metrics.ascent)},
                             {"Fill", ColorText(record.backgroundColor)}},
                            &path);
        if (SUCCEEDED(hr) && record.underline) {
            const float y1 = y - lines.underlinePosition * em;
            hr = AddElement(root, "Path",
                            {{"Data", HeaderFooterBandData(placement, y1, y1 + lines.underlineThickness * em)}, {"Fill", fill}},
                            &path);
        }
        if (SUCCEEDED(hr) && record.struckOut) {
            const float y1 = y - lines.strikeoutPosition * em;
            hr = AddElement(root, "Path",
                            {{"Data", HeaderFooterBandData(placement, y1, y1 + lines.strikeoutThickness * em)}, {"Fill", fill}},
                            &path);
        }
        // One Glyphs per character, each at the sum of the advances before it.
        const std::vector<std::int32_t>& advances = font_->Advances();
        // Every glyph shares the baseline, so OriginY is formatted once.
        std::string originY;
        AppendFixed2(originY, y);
        float x = placement.x;
        std::size_t index = 0;
        // at walks bytes while index counts characters, so index lines up with Advances(), which
        // has one entry per character; the first failed element ends the loop.
        for (std::size_t at = 0; at < text.size() && SUCCEEDED(hr); ++index) {
            // A sequence cut short by the end of the text is shortened to the bytes that are left.
            const std::size_t length = std::min(SequenceLength(static_cast<unsigned char>(text[at])), text.size() - at);
            const std::string_view character(text.data() + at, length);
            at += length;
            // A brace would start a markup extension: "{}" keeps it literal.
            const std::string unicode = character == "{" ? std::string("{}{") : std::string(character);
            std::string originX;
            AppendFixed2(originX, x);
            XmlNode glyphs;
            hr = AddElement(root, "Glyphs",
                            {{"Fill", fill}, {"FontUri", resourcePartName}, {"FontRenderingEmSize", emSize},
                             {"StyleSimulations", style}, {"OriginX", originX}, {"OriginY", originY},
                             {"UnicodeString", unicode}},
                            &glyphs);
            // A character beyond the basic plane is two UTF-16 units for one glyph.
            std::uint32_t glyph = 0;
            const char32_t code = DecodeCharacter(character);
            // Indices is set only for a code point above the basic plane whose glyph the format 12
            // map finds; code 0x1F600 mapped to glyph 812 gives "(2:1)812".
            if (SUCCEEDED(hr) && code >= 0x10000 && font_->LookupGlyphIndex(code, &glyph))
                hr = document->SetAttribute(glyphs, "Indices", "", FormatMarkup("(2:1)%u", glyph));
            // A character without an advance adds nothing, so the glyphs after it start at the
            // same x.
            x += index < advances.size() ? static_cast<float>(advances[index]) : 0.0f;
        }
        return hr;
    });
}

std::unique_ptr<CPageOverlay> MakeHeaderFooter(const OverlayContext& context)
{
    // Only a text overlay can be a header/footer; any other kind gets null without anything being
    // constructed.
    if (GetOverlayKind(context) != kOverlayText)
        return nullptr;
    // The constructor's refusals and an allocation failure both become null; any other exception
    // still propagates.
    try {
        return std::make_unique<CHeaderFooter>(context);
    } catch (const CXDException&) {
        return nullptr;
    } catch (const std::bad_alloc&) {
        return nullptr;
    }
}
