// xpschain-ppd: writes the PPD of a printer description file, for a CUPS queue printing through
// xpschain.
#include <cstdio>
#include <fstream>
#include <sstream>
#include <string>

#include "integration/cups/PpdWriter.h"
#include "xpschain/BuildInfo.h"

int main(int argc, char** argv)
{
    if (argc < 3 || argc > 4) {
        // Exits with 2 for wrong usage and 1 for read or write failures.
        std::fprintf(stderr, "usage: xpschain-ppd DESCRIPTION.xml OUT.ppd [REFERENCE]\n"
                             "REFERENCE is how the filter finds the description: by default the file's name\n"
                             "without .xml, which names a description shipped with xpschain.\n");
        return 2;
    }
    const std::string path = argv[1];
    std::ifstream file(path, std::ios::binary);
    std::ostringstream text;
    text << file.rdbuf();
    if (!file) {
        std::fprintf(stderr, "xpschain-ppd: cannot read %s\n", path.c_str());
        return 1;
    }
    std::string error;
    const auto printer = printschema::ReadPrinterDescription(text.str(), &error);
    if (!printer) {
        std::fprintf(stderr, "xpschain-ppd: %s: %s\n", path.c_str(), error.c_str());
        return 1;
    }
    // With no third argument the reference is the description's file name. rfind gives npos when
    // there is no '/', and npos + 1 wraps to 0, so the whole path is kept. For example,
    // "descriptions/office.xml" becomes "office" once the next line drops ".xml".
    std::string reference = argc == 4 ? argv[3] : path.substr(path.rfind('/') + 1);
    if (argc < 4 && reference.size() > 4 && reference.compare(reference.size() - 4, 4, ".xml") == 0)
        reference.resize(reference.size() - 4);
    const std::string out = argv[2];
    // The PPD is written to OUT.ppd.part and then renamed over OUT.ppd, so an existing PPD is only
    // ever replaced by a complete one; the partial file is removed on any failure.
    const std::string temporary = out + ".part";
    std::ofstream ppd(temporary, std::ios::binary | std::ios::trunc);
    ppd << WritePpd(*printer, reference, XPSCHAIN_VERSION);
    ppd.close();
    if (!ppd || std::rename(temporary.c_str(), out.c_str()) != 0) {
        std::remove(temporary.c_str());
        std::fprintf(stderr, "xpschain-ppd: cannot write %s\n", out.c_str());
        return 1;
    }
    return 0;
}
