#pragma once
// What the CUPS filter reads from its queue's PPD (the file CUPS names in $PPD): the printer
// description the PPD was made from, and the queue's default choices.
#include <string>
#include <utility>
#include <vector>

// The PPD keyword that names the printer description a generated PPD stands for.
inline constexpr char kPpdPrinterKeyword[] = "xpschainPrinter";
// The PPD keyword that names the folder of watermark images for the queue's jobs.
inline constexpr char kPpdWatermarkFolderKeyword[] = "xpschainWatermarkFolder";

struct PpdSettings {
    std::string printer;  // a printer name or description file; empty: the built-in printer
    std::string watermarkFolder;  // empty: the folder installed with xpschain
    // "*DefaultX: Y" of every option X the PPD offers ("*OpenUI *X"), in file order.
    std::vector<std::pair<std::string, std::string>> defaults;
};

// Reads the settings from the PPD's text; lines it does not know are skipped.
PpdSettings ReadPpdSettings(const std::string& text);
