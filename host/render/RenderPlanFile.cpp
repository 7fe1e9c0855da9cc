/*
 * Writes and reads the page list a renderer process draws from. Sizes are written with %.17g,
 * enough digits that each double reads back unchanged. Reading rebuilds the groups line by line
 * and stops at the first line that is no page.
 */
#include "host/render/RenderPlanFile.h"

#include <cerrno>
#include <cmath>
#include <cstdio>
#include <cstring>
#include <fstream>
#include <sstream>

namespace {

constexpr char kSheets[] = "sheets ";

} // namespace

bool WriteRenderPlan(const std::string& path, const std::vector<RenderPlanGroup>& groups, std::string* error)
{
    // Write failures are checked only once, after close, since a stream that failed stays failed
    // for every later write.
    std::ofstream file(path, std::ios::trunc);
    char line[96];
    for (const RenderPlanGroup& group : groups) {
        file << kSheets << group.sheets << '\n';
        for (const PageToDraw& page : group.pages) {
            if (page.Blank())
                std::snprintf(line, sizeof line, "blank %.17g %.17g\n", page.width, page.height);
            else
                std::snprintf(line, sizeof line, "%zu %.17g %.17g\n", page.side, page.width, page.height);
            file << line;
        }
    }
    file.close();
    if (!file) {
        *error = "cannot write the page list '" + path + "': " + std::strerror(errno);
        return false;
    }
    return true;
}

bool ReadRenderPlan(const std::string& path, std::vector<RenderPlanGroup>* groups, std::string* error)
{
    std::ifstream file(path);
    if (!file) {
        *error = "cannot read the page list '" + path + "'";
        return false;
    }
    std::string line;
    for (std::size_t number = 1; std::getline(file, line); ++number) {
        // Matching at position 0 accepts only a prefix: "sheets /a b.xps" starts a group whose
        // package is "/a b.xps", its spaces kept.
        if (line.rfind(kSheets, 0) == 0) {
            groups->push_back({line.substr(std::strlen(kSheets)), {}});
            continue;
        }
        std::istringstream fields(line);
        std::string side;
        PageToDraw page;
        fields >> side >> page.width >> page.height;
        // A missing or unreadable size, or one that is infinite or NaN, makes the line no page.
        const bool sized = !fields.fail() && std::isfinite(page.width) && std::isfinite(page.height);
        char* end = nullptr;
        if (side != "blank")
            page.side = std::strtoull(side.c_str(), &end, 10);
        // A page line before any sheets line has no group to go into. A side must be all digits,
        // so "12x" leaves *end at 'x' and is refused. A "blank" line keeps side at kBlank,
        // PageToDraw's default.
        if (groups->empty() || !sized || (side != "blank" && (side.empty() || *end != '\0'))) {
            *error = "line " + std::to_string(number) + " of the page list is no page: '" + line + "'";
            return false;
        }
        groups->back().pages.push_back(page);
    }
    return true;
}
