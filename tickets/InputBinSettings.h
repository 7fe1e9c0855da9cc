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

// Rows by index: 0 AutoSelect, 1 SameTray, 2-5 Tray1-4, 6-9 TrayID1-4, 10 Manual, 11 MPTray.
extern const std::array<InputBinRow, 12> kInputBinTable;

struct InputBinSettings {
    std::array<std::int32_t, 2> bin = {0, 1};
    std::array<std::string, 2> name = {"AutoSelect", "SameTray"};
    std::array<std::int32_t, 2> isPrivate = {0, 1};
    std::int32_t invalidSecondBin = 0;

    // Sets entry index to the table's row.
    void Choose(std::size_t index, std::int32_t row);
    friend bool operator==(const InputBinSettings&, const InputBinSettings&) = default;
};

// An option whose prefix does not match its row's namespace falls back to AutoSelect (first bin)
// or SameTray (second bin); a name outside the table leaves the entry unchanged.
HRESULT ReadInputBinSettings(const CTicketDocument& document, InputBinSettings* settings);
// Replaces both features and PageInputBinData.
HRESULT WriteInputBinSettings(CTicketDocument& document, const InputBinSettings& settings);
