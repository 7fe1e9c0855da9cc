// xpsgen: writes an XPS test job.
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <string>

#include "tools/HostileJob.h"
#include "tools/JobGenerator.h"

namespace {

// Prints the fixed options, then one line per hostile kind with the name padded to 34 columns. The
// description goes through %.*s because a string_view need not end in a null, and SIZE appears
// only for kinds that take one.
void Usage(std::FILE* out)
{
    std::fputs("usage: xpsgen -o FILE [options]\n"
               "Writes an XPS job of text pages in an embedded TrueType font, with vector paths and an image.\n"
               "  -o FILE            the package to write\n"
               "  --documents N      documents in the job (1)\n"
               "  --pages N          pages in each document (1)\n"
               "  --lines N          text lines on each page (40)\n"
               "  --tickets LIST     print tickets at these levels: any of job,document,page (none)\n"
               "  --no-image         no image on the pages\n"
               "  --no-paths         no vector paths on the pages\n"
               "  --flat-colours     instead of text, each page one flat colour with a black mark in its top-left corner\n"
               "  --landscape-every N  every N-th page landscape, with a page ticket saying so\n"
               "  --obfuscate-font   embed the font obfuscated (ODTTF)\n"
               "  --openxps          OpenXPS namespace instead of XPS 1.0\n"
               "  --size WxH         page size in 1/96 inch (816x1056)\n"
               "  --font FILE        the TrueType font to embed (DejaVu Sans)\n"
               "  --hostile KIND[:SIZE]  instead, a package made the way a hostile or careless producer would:\n",
               out);
    for (const HostileJobKind& kind : HostileJobKinds()) {
        std::fprintf(out, "      %-34s %.*s", std::string(kind.name).c_str(), static_cast<int>(kind.description.size()), kind.description.data());
        if (kind.defaultSize)
            std::fprintf(out, " (SIZE %zu)", kind.defaultSize);
        std::fputc('\n', out);
    }
}

// Accepts only a whole decimal from 1 to 1000000: "12" passes, while "12x", "0" and an empty
// string fail.
bool Count(const char* text, int* value)
{
    char* end = nullptr;
    const long n = std::strtol(text, &end, 10);
    if (!*text || *end || n < 1 || n > 1000000)
        return false;
    *value = static_cast<int>(n);
    return true;
}

} // namespace

int main(int argc, char** argv)
{
    JobGenSettings settings;
    std::string output;
    std::string hostile;
    std::size_t hostileSize = 0;
    for (int i = 1; i < argc; ++i) {
        const std::string arg = argv[i];
        // value is the next argument, or null at the end. Options that take a value match only
        // when one exists, so a trailing "--pages" falls to the else branch and is reported as
        // bad. Each consumed value advances i through the comma operator.
        const char* value = i + 1 < argc ? argv[i + 1] : nullptr;
        bool ok = true;
        if (arg == "--help" || arg == "-h") {
            Usage(stdout);
            return 0;
        } else if (arg == "-o" && value) {
            output = value, ++i;
        } else if (arg == "--documents" && value) {
            ok = Count(value, &settings.documents), ++i;
        } else if (arg == "--pages" && value) {
            ok = Count(value, &settings.pagesPerDocument), ++i;
        } else if (arg == "--lines" && value) {
            ok = Count(value, &settings.linesPerPage), ++i;
        } else if (arg == "--tickets" && value) {
            // Wrapping the list in commas makes each level match only as a whole item: "job,page"
            // gives job and page tickets and no document one. Each --tickets sets all three anew.
            const std::string list = std::string(",") + value + ",";
            settings.jobTicket = list.find(",job,") != std::string::npos ? DefaultTicket(TicketLevel::Job) : "";
            settings.documentTicket = list.find(",document,") != std::string::npos ? DefaultTicket(TicketLevel::Document) : "";
            settings.pageTicket = list.find(",page,") != std::string::npos ? DefaultTicket(TicketLevel::Page) : "";
            ++i;
        } else if (arg == "--no-image") {
            settings.image = false;
        } else if (arg == "--flat-colours") {
            settings.flatColours = true;
        } else if (arg == "--landscape-every" && value) {
            ok = Count(value, &settings.landscapeEvery), ++i;
        } else if (arg == "--no-paths") {
            settings.paths = false;
        } else if (arg == "--obfuscate-font") {
            settings.obfuscateFont = true;
        } else if (arg == "--openxps") {
            settings.openXps = true;
        } else if (arg == "--size" && value) {
            // Both numbers must parse, as in "1200x800"; their range is checked later by
            // SendGeneratedJob.
            ok = std::sscanf(value, "%lfx%lf", &settings.pageWidth, &settings.pageHeight) == 2, ++i;
        } else if (arg == "--hostile" && value) {
            hostile = value, ++i;
            // KIND:SIZE splits at the first colon, and SIZE must be a positive decimal with
            // nothing after it. Without a colon hostileSize keeps its value, 0 by default, so the
            // kind's own default is taken.
            if (const std::size_t colon = hostile.find(':'); colon != std::string::npos) {
                char* end = nullptr;
                hostileSize = std::strtoull(hostile.c_str() + colon + 1, &end, 10);
                ok = hostileSize > 0 && !*end;
                hostile.resize(colon);
            }
        } else if (arg == "--font" && value) {
            settings.fontPath = value, ++i;
        } else {
            ok = false;
        }
        if (!ok) {
            std::fprintf(stderr, "xpsgen: bad argument \"%s\"\n", arg.c_str());
            Usage(stderr);
            return 2;
        }
    }
    // -o is the one required option; without it the run stops with exit code 2.
    if (output.empty()) {
        Usage(stderr);
        return 2;
    }
    std::string error;
    // --hostile replaces the generated job entirely; WriteHostileJob receives none of the page
    // settings.
    const HRESULT hr = hostile.empty() ? GenerateXpsJob(output, settings, &error) : WriteHostileJob(output, hostile, hostileSize, &error);
    if (FAILED(hr)) {
        std::fprintf(stderr, "xpsgen: %s\n", error.c_str());
        // A failed write may have left a partial file at the output path, so it is removed before
        // exiting with 1.
        std::remove(output.c_str());
        return 1;
    }
    return 0;
}
