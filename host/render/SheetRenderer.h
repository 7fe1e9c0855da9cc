#pragma once
// The sheets of a processed job drawn by a kept XPS renderer (libgxps on cairo), independent of
// the chain that made them. A page the renderer cannot read or draw is reported, never fatal.
#include <cstddef>
#include <string>
#include <vector>

typedef struct _cairo cairo_t;
typedef struct _GXPSFile GXPSFile;
typedef struct _GXPSDocument GXPSDocument;

class CSheetRenderer {
public:
    CSheetRenderer() = default;
    CSheetRenderer(const CSheetRenderer&) = delete;
    CSheetRenderer& operator=(const CSheetRenderer&) = delete;
    ~CSheetRenderer();

    // Opens the XPS package at path; false with *error when the renderer refuses it as a whole.
    bool Open(const std::string& path, std::string* error);
    // The pages of every document, in order.
    std::size_t PageCount() const { return pages_.size(); }
    // The page's size in 1/96 inch; false with *reason when the renderer cannot read the page.
    bool PageSize(std::size_t index, double* width, double* height, std::string* reason) const;
    // Draws the page on cr in 1/96 inch units from the origin; false with *reason when it cannot.
    bool Draw(std::size_t index, cairo_t* cr, std::string* reason) const;

private:
    struct PageAt {
        GXPSDocument* document;
        unsigned index;
    };
    GXPSFile* file_ = nullptr;
    std::vector<GXPSDocument*> documents_;
    std::vector<PageAt> pages_;
};
