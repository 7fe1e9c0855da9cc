/*
 * Wraps libgxps. Open loads the package and flattens every document's pages into one list of
 * (document, index) pairs, so a page is addressed by one number across documents. PageSize and
 * Draw fetch the page anew on each call and release it afterwards, while the file and documents
 * are held until destruction. Each GError is turned into a one-line reason and freed.
 */
#include "host/render/SheetRenderer.h"

#include <cairo.h>
#include <libgxps/gxps.h>

namespace {

// The renderer's message, once, freeing the error.
std::string Reason(GError* error, const char* fallback)
{
    // The fallback stands in when libgxps reports failure with no error or no message.
    std::string text = error && error->message ? error->message : fallback;
    if (error)
        g_error_free(error);
    return text;
}

} // namespace

CSheetRenderer::~CSheetRenderer()
{
    for (GXPSDocument* document : documents_)
        g_object_unref(document);
    if (file_)
        g_object_unref(file_);
}

bool CSheetRenderer::Open(const std::string& path, std::string* error)
{
    GFile* location = g_file_new_for_path(path.c_str());
    GError* failure = nullptr;
    // The GFile is needed only for opening. On failure file_ stays null, so the destructor skips
    // it.
    file_ = gxps_file_new(location, &failure);
    g_object_unref(location);
    if (!file_) {
        *error = "the renderer cannot open the sheets: " + Reason(failure, "no reason given");
        return false;
    }
    const guint count = gxps_file_get_n_documents(file_);
    for (guint n = 0; n < count; ++n) {
        GXPSDocument* document = gxps_file_get_document(file_, n, &failure);
        // Documents already opened stay in documents_ and are released by the destructor.
        if (!document) {
            *error = "the renderer cannot open document " + std::to_string(n + 1) + ": " + Reason(failure, "no reason given");
            return false;
        }
        documents_.push_back(document);
        const guint pages = gxps_document_get_n_pages(document);
        for (guint page = 0; page < pages; ++page)
            pages_.push_back({document, page});
    }
    return true;
}

bool CSheetRenderer::PageSize(std::size_t index, double* width, double* height, std::string* reason) const
{
    GError* failure = nullptr;
    GXPSPage* page = gxps_document_get_page(pages_[index].document, pages_[index].index, &failure);
    if (!page) {
        *reason = Reason(failure, "the page cannot be read");
        return false;
    }
    gxps_page_get_size(page, width, height);
    g_object_unref(page);
    // The negated test also refuses NaN sizes.
    if (!(*width > 0 && *height > 0)) {
        *reason = "the page has no size";
        return false;
    }
    return true;
}

bool CSheetRenderer::Draw(std::size_t index, cairo_t* cr, std::string* reason) const
{
    GError* failure = nullptr;
    GXPSPage* page = gxps_document_get_page(pages_[index].document, pages_[index].index, &failure);
    if (!page) {
        *reason = Reason(failure, "the page cannot be read");
        return false;
    }
    const gboolean drawn = gxps_page_render(page, cr, &failure);
    g_object_unref(page);
    if (!drawn) {
        *reason = Reason(failure, "the page cannot be drawn");
        return false;
    }
    // A context already in error, or put into error while drawing, fails the page even when
    // rendering reported success.
    if (cairo_status(cr) != CAIRO_STATUS_SUCCESS) {
        *reason = cairo_status_to_string(cairo_status(cr));
        return false;
    }
    return true;
}
