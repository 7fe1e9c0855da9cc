#pragma once
// Manual two-sided printing in the reference converter. A page whose DEVMODE asks for two-sided
// printing with the scored property DuplexMode "Manual" (in the private part) is a side of a
// sheet, as the layout filter reads the same ticket: the first,
// third … such page is a front side and goes to the printer as usual; the second, fourth … is a
// back side, whose call log goes into a file of its own instead (in the temporary directory,
// readable by the user only). When the back side ends (the next page, or the end of the
// conversion), the file is named to the RIP filter in a manual-duplex file name record.
#include <cstdint>
#include <string>

#include "converter/OutputChannel.h"
#include "platform/printticket/DevMode.h"

class CManualDuplexSides {
public:
    CManualDuplexSides() = default;
    CManualDuplexSides(const CManualDuplexSides&) = delete;
    CManualDuplexSides& operator=(const CManualDuplexSides&) = delete;
    // A back side not named yet (the job was never closed) is removed.
    ~CManualDuplexSides();

    // True when the DEVMODE asks for manual two-sided printing.
    static bool AsksForManualDuplex(const DEVMODE* devMode, std::uint32_t size);

    // At the start of every page, before its first line: ends the back side before it and diverts
    // output into a new file when this page is a back side.
    void StartPage(const DEVMODE* devMode, std::uint32_t size, COutputChannel& output);
    // At the end of the conversion: the last back side is named.
    void Finish(COutputChannel& output);

private:
    std::uint32_t manualSides_ = 0;
    std::string backSidePath_;  // the open back side; empty when none
    int backSideFd_ = -1;       // its descriptor, lent to the output channel
};
