#pragma once
// The user's header or footer: the private feature PageHeaderFooter of a page ticket with its
// sub-features (date and time formats, what identifies the job, position, background) and the
// private PageHeaderFooterData (font, custom text, background colour).
#include <cstdint>
#include <string>
#include <string_view>

#include "framework/TicketDocument.h"

// DateFormat and TimeFormat options by index: "Type1" … "Type8", then "None".
inline constexpr std::string_view kHeaderFooterFormatWords[] = {"Type1", "Type2", "Type3", "Type4", "Type5",
                                                                "Type6", "Type7", "Type8", "None"};
inline constexpr std::int32_t kHeaderFooterFormatNone = 8;

enum class HeaderFooterIdPrint : std::int32_t { UserName, Custom, None };
enum class HeaderFooterPositionX : std::int32_t { Left, Center, Right };
enum class HeaderFooterPositionY : std::int32_t { Top, Bottom };
enum class HeaderFooterBackground : std::int32_t { Transparent, Opaque };

struct HeaderFooterRecord {
    bool on = false;                                      // PageHeaderFooter "Off" / "On"
    std::int32_t dateFormat = kHeaderFooterFormatNone;    // index of kHeaderFooterFormatWords
    std::int32_t timeFormat = kHeaderFooterFormatNone;
    HeaderFooterIdPrint idPrint = HeaderFooterIdPrint::None;
    HeaderFooterPositionX positionX = HeaderFooterPositionX::Right;
    HeaderFooterPositionY positionY = HeaderFooterPositionY::Bottom;
    HeaderFooterBackground background = HeaderFooterBackground::Transparent;
    // The chosen option's printf format and its field codes (y, m, d, M, W, w / h, H, m, s, a, A).
    std::string dateStringFormat;
    std::string dateDataFormat;
    std::string timeStringFormat;
    std::string timeDataFormat;
    bool italic = false;
    bool bold = false;
    bool underline = false;
    bool struckOut = false;
    std::int32_t fontSize = 11;           // points
    std::uint32_t fontColor = 0;          // 0xRRGGBB
    std::uint32_t backgroundColor = 0xFFFFFF;
    std::string customIdText;             // IDPrintCustomName
    std::string fontName = "Arial";
    std::uint8_t charSet = 1;             // GDI character set

    friend bool operator==(const HeaderFooterRecord&, const HeaderFooterRecord&) = default;
};

// Fills record from a page ticket. Only options with the private prefix count; a format option
// that lacks its StringFormat or DataFormat reads as "None". An absent feature or data keeps the
// record's values (S_OK).
HRESULT ReadPageHeaderFooter(const CTicketDocument& document, HeaderFooterRecord* record);
// Whether the ticket's PageHeaderFooter is On: an Off header/footer draws nothing, so the filter
// reads its many settings only when this holds.
bool AsksForHeaderFooter(const CTicketDocument& document);
// The members of the FontSettings property at fontSettingsPath, in order; the first absent or
// failing member ends the reading and is returned, the fields after it keep their values.
HRESULT ReadFontSettings(const CTicketDocument& document, std::string_view fontSettingsPath, HeaderFooterRecord* record);
