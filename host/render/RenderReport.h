#pragma once
// What the renderer process (xpschain-render) is asked and tells, one line each on its standard
// output:
//   begin K         it starts on page K of its list (from 0)
//   failed K WHY    the renderer refused page K
//   error WHY       it cannot draw at all (the package, the output)
//   done            every page is drawn and the output complete
// A process that ends without "done" failed on the last page it began, or before any.
//
//   xpschain-render pdf LIST OUT.pdf         the pages (RenderPlanFile.h) as one PDF; a refused
//                                            page ends it
//   xpschain-render png LIST DIR DPI         each drawn page as DIR/K.png; refused pages are
//                                            left out and the rest drawn
#include <cmath>
#include <string>

inline constexpr char kRenderProgram[] = "xpschain-render";
inline constexpr char kRenderPdf[] = "pdf";
inline constexpr char kRenderPictures[] = "png";

// The exit status of a PDF drawing that stopped at a refused page.
inline constexpr int kRenderPageRefused = 3;

// The picture of page K in a picture directory.
inline std::string RenderedPicture(const std::string& directory, std::size_t page)
{
    return directory + "/" + std::to_string(page) + ".png";
}

// The picture size of a side of width or height (1/96 inch) at dpi: rounded to whole pixels.
inline double PicturePixels(double length, double dpi) { return std::round(length * dpi / 96.0); }
