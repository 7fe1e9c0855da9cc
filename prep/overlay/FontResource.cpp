/*
 * Gives a text overlay's font as a part of its own. Construction checks the overlay kind and
 * measures the text with the chosen face. It keeps the regular face's file data as the part
 * content and derives the GUID, and from it the part name, from the font key. Line metrics come
 * from that same data, and DescribePart sets the font part's content type and options.
 */
#include "prep/overlay/FontResource.h"

#include "platform/com/Bstr.h"
#include "platform/com/XDException.h"
#include "prep/overlay/OverlayMarkupValues.h"

namespace {

// The face name's length is counted in UTF-16 units; a longer name is refused.
constexpr std::size_t kLongestFaceName = 31;

// The characters of a UTF-8 text as code points; a surrogate pair of UTF-16 is one character.
std::u32string Characters(std::string_view text)
{
    const std::u16string units = Utf8ToUtf16(text);
    std::u32string characters;
    for (std::size_t i = 0; i < units.size(); ++i) {
        char32_t c = units[i];
        // A high surrogate followed by a low one becomes one code point. For example, D83D DE00
        // gives 0x3D·1024 + 0x200 + 0x10000 = 0x1F600. A lone surrogate is kept as its own value.
        if (c >= 0xD800 && c <= 0xDBFF && i + 1 < units.size() && units[i + 1] >= 0xDC00 && units[i + 1] <= 0xDFFF)
            c = (c - 0xD800) * 1024 + (units[++i] - 0xDC00) + 0x10000;
        characters.push_back(c);
    }
    return characters;
}

} // namespace

CFontResource::CFontResource(const OverlayContext& context) : context_(context)
{
    if (GetOverlayKind(context_) != kOverlayText)
        throw CXDException(E_INVALIDARG);
    faceName_ = GetOverlayFontSettings(context_).faceName;
    // A measuring failure throws here. The GUID must come after, because MeasureText sets
    // fontKey_.
    ThrowIfFailed(MeasureText());
    guid_ = GuidFromName(fontKey_);
}

HRESULT CFontResource::MeasureText()
{
    return GuardResult([&]() -> HRESULT {
        std::string text;
        HRESULT hr = GetOverlayText(context_, &text);
        if (FAILED(hr))
            return hr;
        const OverlayFontSettings font = GetOverlayFontSettings(context_);
        if (Utf8ToUtf16(faceName_).size() > kLongestFaceName)
            return E_INVALIDARG;
        // The height is passed negated. Bold maps to weight 700 and anything else to 400.
        logFont_ = LogFont{-EmSizeOf(font.size), font.bold ? 700 : 400, font.italic,
                           font.charSet, faceName_};
        std::unique_ptr<CFontFace> measuring;
        hr = CFontFace::Open(logFont_, &measuring);
        if (FAILED(hr))
            return hr;
        // Cleared so that measuring again does not append; textWidth_ is the sum of each
        // character's advance.
        advances_.clear();
        textWidth_ = 0;
        for (const char32_t c : Characters(text)) {
            advances_.push_back(measuring->Advance(c));
            textWidth_ += advances_.back();
        }
        textMetrics_ = measuring->TextMetrics();
        textHeight_ = textMetrics_.height;
        // The part is the regular face; the Glyphs simulate bold and italic.
        if (logFont_.weight == 400 && !logFont_.italic) {
            regularFace_ = std::move(measuring);
        } else {
            LogFont regular = logFont_;
            regular.weight = 400;
            regular.italic = false;
            hr = CFontFace::Open(regular, &regularFace_);
            if (FAILED(hr))
                return hr;
        }
        // The key joins the face name, the file path and the face index with '|'.
        fontKey_ = faceName_ + "|" + regularFace_->FilePath() + "|" + std::to_string(regularFace_->FaceIndex());
        return LoadFontData();
    });
}

HRESULT CFontResource::LoadFontData()
{
    // E_PENDING when no regular face has been opened.
    if (!regularFace_)
        return E_PENDING;
    std::shared_ptr<const std::string> data;
    const HRESULT hr = regularFace_->ReadFontData(&data);
    if (FAILED(hr))
        return hr;
    // fontData_ is replaced only after a successful read.
    fontData_ = std::move(data);
    return ReadLineMetrics(*fontData_);
}

HRESULT CFontResource::ReadLineMetrics(std::string_view fontData)
{
    lineMetrics_ = ReadSfntLineMetrics(fontData);
    return S_OK;
}

bool CFontResource::LookupGlyphIndex(char32_t character, std::uint32_t* index) const
{
    return LookupFormat12Glyph(*fontData_, character, index);
}

std::string CFontResource::Key() const { return fontKey_; }

std::string CFontResource::PartName() const
{
    const std::string braced = FormatGuid(guid_);
    // Drops the first and last characters of FormatGuid's text, its braces, and adds a leading
    // slash and the .odttf extension.
    return "/" + braced.substr(1, braced.size() - 2) + ".odttf";
}

HRESULT CFontResource::GetContent(const std::string** content)
{
    *content = fontData_.get();
    return S_OK;
}

HRESULT CFontResource::DescribePart(IPartBase* part)
{
    ComPtr<IPartFont> font;
    // Any QueryTo failure is reported as E_NOINTERFACE.
    if (FAILED(QueryTo(part, &font)))
        return E_NOINTERFACE;
    const HRESULT hr = font->SetFontContent(kObfuscatedFontContentType);
    if (FAILED(hr))
        return hr;
    // The package writer obfuscates the bytes, keyed by the GUID of the part's name.
    font->SetFontOptions(Font_Obfusticate);
    return S_OK;
}
