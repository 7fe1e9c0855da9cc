#pragma once
// The sides each part of a PDF draws, copied into a small package of their own. libgxps finds a
// part by reading its package from the start, so a page costs more the later it lies in a large
// package (the 2000th page of a job some twenty times the first); a part's own package keeps
// every page near the start.
#include <functional>
#include <string>
#include <vector>

#include "host/render/PageToDraw.h"

struct SheetSlice {
    std::string package;            // the sides the pages name, in the order of the sheets
    std::vector<PageToDraw> pages;  // the part's pages, their sides counted in package
};

// One slice a part, in directory, from one reading of sheets. False with *error naming the part
// that cannot be read or written, or when stopped() says so between two pages.
bool WriteSheetSlices(const std::string& sheets, const std::vector<std::vector<PageToDraw>>& parts, const std::string& directory,
                      const std::function<bool()>& stopped, std::vector<SheetSlice>* slices, std::string* error);
