#pragma once
// The pages a renderer process is to draw, handed over in a file: a line "sheets PATH" names the
// package the pages after it come from, then one line a page, "SIDE WIDTH HEIGHT" (SIDE counted
// in that package from 0) or "blank WIDTH HEIGHT", sizes in 1/96 inch.
#include <string>
#include <vector>

#include "host/render/PageToDraw.h"

struct RenderPlanGroup {
    std::string sheets;             // the package; empty for a group of blank pages only
    std::vector<PageToDraw> pages;
};

bool WriteRenderPlan(const std::string& path, const std::vector<RenderPlanGroup>& groups, std::string* error);
// False with *error for a file that cannot be read or a line that is not a page.
bool ReadRenderPlan(const std::string& path, std::vector<RenderPlanGroup>* groups, std::string* error);
