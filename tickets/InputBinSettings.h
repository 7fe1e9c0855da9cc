#pragma once
// The input bins: keyword feature PageInputBin for the first pages, private JobInput2ndBin for the
// rest, and the driver's PageInputBinData.
#include <array>
#include <cstdint>
#include <string>
#include <string_view>

#include "framework/TicketDocument.h"

struct InputBinRow {
    std::string_view name;
    std::int32_t displayId;
    std::int32_t isPrivate;
};

// The bins, the rows of kInputBinTable by index.
enum class InputBin : std::int32_t {
    AutoSelect = 0,
    SameTray,
    Tray1,
    Tray2,
    Tray3,
    Tray4,
    TrayID1,
    TrayID2,
    TrayID3,
    TrayID4,
    Manual,
    MPTray
};
extern const std::array<InputBinRow, 12> kInputBinTable;

struct InputBinSettings {
    std::array<InputBin, 2> bin = {InputBin::AutoSelect, InputBin::SameTray};
    std::array<std::string, 2> name = {"AutoSelect", "SameTray"};
    std::array<std::int32_t, 2> isPrivate = {0, 1};
    std::int32_t invalidSecondBin = 0;

    // Sets entry index to the table's row.
    void Choose(std::size_t index, InputBin row);
    friend bool operator==(const InputBinSettings&, const InputBinSettings&) = default;
};

// An option whose prefix does not match its row's namespace falls back to AutoSelect (first bin)
// or SameTray (second bin); a name outside the table leaves the entry unchanged.
HRESULT ReadInputBinSettings(const CTicketDocument& document, InputBinSettings* settings);
// Replaces both features and PageInputBinData.
HRESULT WriteInputBinSettings(CTicketDocument& document, const InputBinSettings& settings);
