/*
 * Keeps overlay settings read from the ticket within what can be drawn. Font sizes are clamped,
 * long texts are cut by UTF-8 characters, and an over-long font name makes the overlay be left
 * out. Each correction or omission is reported as a filter warning, and each distinct warning text
 * only once per process.
 */
#include "prep/overlay/OverlaySettingsBounds.h"

#include <mutex>
#include <set>

#include "platform/com/Bstr.h"
#include "platform/messages/FilterMessages.h"
#include "prep/overlay/PageOverlay.h"
#include "prep/resources/PrepFilterName.h"

namespace {

// A font name holds at most 31 UTF-16 units (with its terminator, the 32 of a LOGFONT).
constexpr std::size_t kLongestFontName = 31;

void BoundFontSize(std::string_view overlay, std::int32_t* size)
{
    if (*size >= kMinOverlayFontSize && *size <= kMaxOverlayFontSize)
        return;
    // A size below the range becomes the minimum and one above it the maximum; the warning names
    // both the size asked for and the size used.
    const std::int32_t bounded = *size < kMinOverlayFontSize ? kMinOverlayFontSize : kMaxOverlayFontSize;
    TellOverlayWarningOnce("the " + std::string(overlay) + "'s FontSize " + std::to_string(*size) + " is not " +
                           std::to_string(kMinOverlayFontSize) + " to " + std::to_string(kMaxOverlayFontSize) +
                           " points: " + std::to_string(bounded) + " is used");
    *size = bounded;
}

void BoundText(std::string_view overlay, std::string_view setting, std::string* text)
{
    std::size_t characters = 0, cut = 0;
    for (; cut < text->size(); ++cut) {
        const bool starts = (static_cast<unsigned char>((*text)[cut]) & 0xC0) != 0x80;
        // cut stops at the lead byte of the first character past the limit, so the resize below
        // keeps whole characters only; it reaches the text's end when the text fits.
        if (starts && characters++ == kMaxOverlayTextCharacters)
            break;
    }
    if (cut == text->size())
        return;
    TellOverlayWarningOnce("the " + std::string(overlay) + "'s " + std::string(setting) + " of " +
                           std::to_string(text->size()) + " bytes is cut to its first " +
                           std::to_string(kMaxOverlayTextCharacters) + " characters");
    text->resize(cut);
}

bool UsableFontName(std::string_view overlay, const std::string& name)
{
    // This is measured in UTF-16 units, not bytes, so 31 letters such as 'é' pass even though they
    // take 62 bytes.
    if (Utf8ToUtf16(name).size() <= kLongestFontName)
        return true;
    TellOverlayWarningOnce("no " + std::string(overlay) + ": its FontName of " + std::to_string(name.size()) +
                           " bytes is longer than a font's name (" + std::to_string(kLongestFontName) + " characters)");
    return false;
}

} // namespace

bool BoundWatermarkSettings(WatermarkSettingsRecord* settings)
{
    // Only text watermarks have a font and text to bound; a bitmap watermark, or one of type None,
    // passes unchanged.
    if (settings->type != WatermarkType::Text)
        return true;
    BoundFontSize("watermark", &settings->fontSize);
    BoundText("watermark", "Text", &settings->text);
    return UsableFontName("watermark", settings->fontName);
}

bool BoundHeaderFooter(HeaderFooterRecord* record)
{
    BoundFontSize("header or footer", &record->fontSize);
    BoundText("header or footer", "IDPrintCustomName", &record->customIdText);
    return UsableFontName("header or footer", record->fontName);
}

void TellOverlayLeftOut(const CPageOverlay& overlay, HRESULT failure)
{
    // A cancelled job is not reported as a missing overlay.
    if (failure == HRESULT_FROM_WIN32(ERROR_PRINT_CANCELLED))
        return;
    const std::string reason = overlay.FailureReason();
    TellOverlayWarningOnce("no " + overlay.Name() + ": " +
                           (reason.empty() ? "it cannot be made (" + FormatHresult(failure) + ")" : reason));
}

void TellOverlayWarningOnce(const std::string& text)
{
    static std::mutex lock;
    // The set is shared by every caller in the process and guarded by lock. It keeps each distinct
    // text, so the same warning raised on many pages is sent once.
    static std::set<std::string> told;
    std::lock_guard guard(lock);
    if (told.insert(text).second)
        ReportFilterWarning(kPrepFilterName, text);
}
