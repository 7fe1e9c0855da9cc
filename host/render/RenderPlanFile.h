#pragma once
// The pages a renderer process is to draw, handed over in a file: one line a page, "SIDE WIDTH
// HEIGHT" or "blank WIDTH HEIGHT", sizes in 1/96 inch.
#include <string>
#include <vector>

#include "host/render/PageToDraw.h"

bool WriteRenderPlan(const std::string& path, const std::vector<PageToDraw>& pages, std::string* error);
// False with *error for a file that cannot be read or a line that is not a page.
bool ReadRenderPlan(const std::string& path, std::vector<PageToDraw>* pages, std::string* error);
