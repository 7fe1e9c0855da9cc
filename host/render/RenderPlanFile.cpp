#include "host/render/RenderPlanFile.h"

#include <cmath>
#include <cstdio>
#include <cstring>
#include <fstream>
#include <sstream>

bool WriteRenderPlan(const std::string& path, const std::vector<PageToDraw>& pages, std::string* error)
{
    std::ofstream file(path, std::ios::trunc);
    char line[96];
    for (const PageToDraw& page : pages) {
        if (page.Blank())
            std::snprintf(line, sizeof line, "blank %.17g %.17g\n", page.width, page.height);
        else
            std::snprintf(line, sizeof line, "%zu %.17g %.17g\n", page.side, page.width, page.height);
        file << line;
    }
    file.close();
    if (!file) {
        *error = "cannot write the page list '" + path + "': " + std::strerror(errno);
        return false;
    }
    return true;
}

bool ReadRenderPlan(const std::string& path, std::vector<PageToDraw>* pages, std::string* error)
{
    std::ifstream file(path);
    if (!file) {
        *error = "cannot read the page list '" + path + "'";
        return false;
    }
    std::string line;
    for (std::size_t number = 1; std::getline(file, line); ++number) {
        std::istringstream fields(line);
        std::string side;
        PageToDraw page;
        fields >> side >> page.width >> page.height;
        const bool sized = !fields.fail() && std::isfinite(page.width) && std::isfinite(page.height);
        char* end = nullptr;
        if (side != "blank")
            page.side = std::strtoull(side.c_str(), &end, 10);
        if (!sized || (side != "blank" && (side.empty() || *end != '\0'))) {
            *error = "line " + std::to_string(number) + " of the page list is no page: '" + line + "'";
            return false;
        }
        pages->push_back(page);
    }
    return true;
}
