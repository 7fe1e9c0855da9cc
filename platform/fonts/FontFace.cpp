/*
 * Opens fonts for the overlays. MatchFontFile asks fontconfig for a scalable file and keeps the
 * answer. ReadFontFile loads the file's bytes through a small cache limited by size. Open hands
 * those bytes to a FreeType face and derives the em and the ascent, descent and height in device
 * units, which Advance then uses. ReadFontData returns the whole file or, for a collection, one
 * font cut out by CutCollectionFont, using the same cache. file_ is declared before ft_, so the
 * bytes FreeType reads in place are destroyed after the face.
 */
#include "platform/fonts/FontFace.h"

#include <cmath>
#include <deque>
#include <fstream>
#include <iterator>
#include <map>
#include <mutex>
#include <tuple>

#include <fontconfig/fontconfig.h>
#include <ft2build.h>
#include FT_FREETYPE_H
#include FT_ADVANCES_H
#include FT_TRUETYPE_TABLES_H

#include "platform/fonts/SfntTables.h"

namespace {

// The language fontconfig prefers for a GDI character set; empty for the Western ones.
const char* CharSetLanguage(std::uint8_t charSet)
{
    switch (charSet) {
    case 128: return "ja";
    case 129: return "ko";
    case 134: return "zh-cn";
    case 136: return "zh-tw";
    case 161: return "el";
    case 162: return "tr";
    case 177: return "he";
    case 178: return "ar";
    case 186: return "lt";
    case 204: return "ru";
    case 222: return "th";
    case 238: return "pl";
    default: return "";
    }
}

// The process's fontconfig configuration, loaded on first use and released at exit, so that a
// leak check sees nothing of it left.
class CFontConfig {
public:
    // FcInitLoadConfigAndFonts may give null; Get then returns null and MatchFontFile checks for
    // it before building a pattern.
    CFontConfig() : config_(FcInitLoadConfigAndFonts()) {}
    ~CFontConfig()
    {
        if (config_)
            FcConfigDestroy(config_);
    }
    FcConfig* Get() const { return config_; }

private:
    FcConfig* config_;
};

struct FontFileRef {
    std::string path;
    std::uint32_t index = 0;
};

// fontconfig's best scalable match for a request. Matching costs more than a page's markup, and
// every page makes its overlays anew: the answers are kept for the process.
HRESULT MatchFontFile(const LogFont& request, FontFileRef* file)
{
    using Key = std::tuple<std::string, bool, bool, std::uint8_t>;
    static std::mutex lock;
    static std::map<Key, FontFileRef> known;
    // Weight is reduced to bold or not at 600, as in the pattern below, so weights 600, 700 and
    // 900 share one entry.
    const Key key{request.faceName, request.weight >= 600, request.italic, request.charSet};
    // A function-local static is built on the first call and destroyed at exit.
    static const CFontConfig config;
    // One lock covers both the cache and the fontconfig calls, so matches run one at a time.
    std::lock_guard guard(lock);
    if (const auto found = known.find(key); found != known.end()) {
        *file = found->second;
        return S_OK;
    }
    FcPattern* pattern = config.Get() ? FcPatternCreate() : nullptr;
    if (!pattern)
        return E_OUTOFMEMORY;
    FcPatternAddString(pattern, FC_FAMILY, reinterpret_cast<const FcChar8*>(request.faceName.c_str()));
    FcPatternAddInteger(pattern, FC_WEIGHT, request.weight >= 600 ? FC_WEIGHT_BOLD : FC_WEIGHT_REGULAR);
    FcPatternAddInteger(pattern, FC_SLANT, request.italic ? FC_SLANT_ITALIC : FC_SLANT_ROMAN);
    FcPatternAddBool(pattern, FC_SCALABLE, FcTrue);
    if (*CharSetLanguage(request.charSet))
        FcPatternAddString(pattern, FC_LANG, reinterpret_cast<const FcChar8*>(CharSetLanguage(request.charSet)));
    // Configuration substitutions, such as aliases, and then the defaults fill in the pattern
    // before FcFontMatch.
    FcConfigSubstitute(config.Get(), pattern, FcMatchPattern);
    FcDefaultSubstitute(pattern);
    FcResult result = FcResultNoMatch;
    FcPattern* match = FcFontMatch(config.Get(), pattern, &result);
    FcPatternDestroy(pattern);
    HRESULT hr = E_FAIL;
    FcChar8* path = nullptr;
    FcBool scalable = FcFalse;
    int index = 0;
    // A match counts only with a file path and the scalable flag. A failure is not cached, so the
    // next call asks fontconfig again.
    if (match && FcPatternGetString(match, FC_FILE, 0, &path) == FcResultMatch && path &&
        FcPatternGetBool(match, FC_SCALABLE, 0, &scalable) == FcResultMatch && scalable) {
        FcPatternGetInteger(match, FC_INDEX, 0, &index);
        file->path = reinterpret_cast<const char*>(path);
        // Only the low 16 bits are kept: FreeType reads those as the face number in a collection.
        file->index = static_cast<std::uint32_t>(index & 0xFFFF);
        known.emplace(key, *file);
        hr = S_OK;
    }
    if (match)
        FcPatternDestroy(match);
    return hr;
}

std::int32_t Scaled(long units, std::int32_t em, int unitsPerEm)
{
    // 1000 font units at em 16 with 2048 units per em gives 7.8125, rounded to 8.
    return static_cast<std::int32_t>(std::lround(static_cast<double>(units) * em / unitsPerEm));
}

// The bytes of the last few fonts read, for the process: every page's overlay opens its font
// again. By file and font index; kWholeFile for the file as it is.
using FontKey = std::pair<std::string, std::int64_t>;
// -1 can never equal a face index, so whole files and cut fonts never share a cache key.
constexpr std::int64_t kWholeFile = -1;
std::mutex recentLock;
std::deque<std::pair<FontKey, std::shared_ptr<const std::string>>> recentFonts;

std::shared_ptr<const std::string> FindRecentFont(const FontKey& key)
{
    std::lock_guard guard(recentLock);
    // Lookup does not move an entry, so eviction follows insertion order, not use.
    for (const auto& [known, bytes] : recentFonts)
        if (known == key)
            return bytes;
    return nullptr;
}

void KeepRecentFont(const FontKey& key, std::shared_ptr<const std::string> bytes)
{
    // A few fonts, but not a few large collections: the oldest go beyond this many bytes.
    constexpr std::size_t kKeptBytes = 32 << 20;
    std::lock_guard guard(recentLock);
    recentFonts.emplace_back(key, std::move(bytes));
    std::size_t kept = 0;
    for (const auto& entry : recentFonts)
        kept += entry.second->size();
    // size() > 1 always keeps the newest entry, even when it alone exceeds the limit.
    while (recentFonts.size() > 1 && kept > kKeptBytes) {
        kept -= recentFonts.front().second->size();
        recentFonts.pop_front();
    }
}

HRESULT ReadFontFile(const std::string& path, std::shared_ptr<const std::string>* file)
{
    // The cached pointer is assigned and tested in one step; a hit skips reading the file.
    if ((*file = FindRecentFont({path, kWholeFile})))
        return S_OK;
    std::ifstream in(path, std::ios::binary);
    auto bytes = std::make_shared<std::string>((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
    // A file that cannot be opened reads as empty, so it fails here like an empty file.
    if (bytes->empty() || in.bad())
        return E_FAIL;
    KeepRecentFont({path, kWholeFile}, bytes);
    *file = std::move(bytes);
    return S_OK;
}

} // namespace

struct CFontFace::FreeTypeFace {
    FT_Library library = nullptr;
    FT_Face face = nullptr;
    ~FreeTypeFace()
    {
        if (face)
            FT_Done_Face(face);
        if (library)
            FT_Done_FreeType(library);
    }
};

CFontFace::~CFontFace() = default;

HRESULT CFontFace::Open(const LogFont& request, std::unique_ptr<CFontFace>* face)
{
    if (!face)
        return E_POINTER;
    if (request.faceName.empty() || request.height == 0)
        return E_INVALIDARG;
    FontFileRef file;
    HRESULT hr = MatchFontFile(request, &file);
    if (FAILED(hr))
        return hr;
    std::unique_ptr<CFontFace> opened(new CFontFace);
    // ft_ exists before any FreeType call, so a failure below still frees whatever part of the
    // library and face was made.
    opened->ft_ = std::make_unique<FreeTypeFace>();
    opened->path_ = file.path;
    opened->index_ = file.index;
    // From the bytes in memory: a face opened on the file maps it, and every page opened one.
    hr = ReadFontFile(file.path, &opened->file_);
    if (FAILED(hr))
        return hr;
    const auto* bytes = reinterpret_cast<const FT_Byte*>(opened->file_->data());
    // Each face has its own FT_Library, so faces share no FreeType state.
    if (FT_Init_FreeType(&opened->ft_->library) != 0 ||
        FT_New_Memory_Face(opened->ft_->library, bytes, static_cast<FT_Long>(opened->file_->size()),
                           static_cast<FT_Long>(file.index), &opened->ft_->face) != 0)
        return E_FAIL;
    const FT_Face ft = opened->ft_->face;
    if (!FT_IS_SCALABLE(ft) || ft->units_per_EM == 0)
        return E_FAIL;
    const int unitsPerEm = ft->units_per_EM;
    // A positive height is the cell (ascent plus descent); a negative one the em.
    long ascender = ft->ascender, descender = -ft->descender;
    // FreeType marks an absent OS/2 table with version 0xFFFF. In that case the hhea-based
    // ascender and descender stay; FreeType's descender is negative, hence the negation above.
    if (const auto* os2 = static_cast<const TT_OS2*>(FT_Get_Sfnt_Table(ft, FT_SFNT_OS2)); os2 && os2->version != 0xFFFF) {
        ascender = os2->usWinAscent;
        descender = os2->usWinDescent;
    }
    // For height -16 the em is 16. For height 20 with win ascent 1854, win descent 434 and 2048
    // units per em, em = 20*2048/2288 = 17.9, rounded to 18.
    std::int32_t em = -request.height;
    if (request.height > 0 && ascender + descender > 0)
        em = static_cast<std::int32_t>(std::lround(static_cast<double>(request.height) * unitsPerEm / (ascender + descender)));
    opened->em_ = em;
    opened->metrics_.ascent = Scaled(ascender, em, unitsPerEm);
    opened->metrics_.descent = Scaled(descender, em, unitsPerEm);
    // The height is the sum of the two rounded values, so it can differ from a positive request by
    // the rounding.
    opened->metrics_.height = opened->metrics_.ascent + opened->metrics_.descent;
    *face = std::move(opened);
    return S_OK;
}

std::int32_t CFontFace::Advance(char32_t codePoint) const
{
    const FT_Face ft = ft_->face;
    FT_Fixed advance = 0;
    // FT_LOAD_NO_SCALE returns font units, scaled here by em_. A missing character maps to glyph
    // 0, the missing-glyph box, and a failed call measures 0.
    if (FT_Get_Advance(ft, FT_Get_Char_Index(ft, codePoint), FT_LOAD_NO_SCALE, &advance) != 0)
        return 0;
    return Scaled(advance, em_, ft->units_per_EM);
}

HRESULT CFontFace::ReadFontData(std::shared_ptr<const std::string>* data) const
{
    if (!data)
        return E_POINTER;
    // A plain font shares the cached file buffer itself, with no copy.
    if (!IsFontCollection(*file_)) {
        *data = file_;
        return S_OK;
    }
    // The key combines path and index, so each font of a collection is cached apart from the
    // others and from the whole file.
    const FontKey key{path_, index_};
    if ((*data = FindRecentFont(key)))
        return S_OK;
    auto font = std::make_shared<std::string>();
    const HRESULT hr = CutCollectionFont(*file_, index_, font.get());
    if (FAILED(hr))
        return hr;
    KeepRecentFont(key, font);
    *data = std::move(font);
    return S_OK;
}
