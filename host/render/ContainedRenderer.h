#pragma once
// The sheets of a processed job drawn where the renderer's faults cannot reach the job: in a
// process of their own (xpschain-render, RenderReport.h). A page the renderer refuses, or that
// brings its process down (an abort, a stack overflow inside libgxps) or hangs on it, is reported and drawn
// blank (PDF) or not at all (pictures); the other pages are drawn as if it were not there.
#include <atomic>
#include <chrono>
#include <cstddef>
#include <mutex>
#include <string>
#include <sys/types.h>
#include <vector>

#include "host/render/PageToDraw.h"
#include "host/render/SheetSlices.h"

enum class RenderTarget { kPdf, kPictures };

// A page the renderer draws for longer than this (it hangs on it) counts as one it cannot draw.
inline constexpr std::chrono::seconds kRenderPageLimit{120};

struct RenderJob {
    std::string sheets;              // the package the pages come from
    std::vector<PageToDraw> pages;   // what to draw, in output order
    RenderTarget target = RenderTarget::kPdf;
    std::string directory;           // a private directory for the drawings and page lists
    double dpi = 0;                  // pictures: their resolution
    // PDF: the processes drawing shares of the job side by side, and the pages of each package
    // they draw from (SheetSlices.h), each drawn into a file of its own.
    std::size_t processes = 1;
    std::size_t partPages = 100;
};

struct PageFailure {
    std::size_t page;    // in RenderJob::pages
    std::string reason;  // one line
};

struct RenderResult {
    // PDF: files whose pages, one after the other, are the job's pages (a refused page blank).
    std::vector<std::string> parts;
    // Pictures: the PNG of each page, empty for one not drawn.
    std::vector<std::string> pictures;
    std::vector<PageFailure> failures;
};

class CContainedRenderer {
public:
    // program: the path of xpschain-render; pageLimit: the longest a page may take to draw.
    explicit CContainedRenderer(std::string program, std::chrono::seconds pageLimit = kRenderPageLimit)
        : program_(std::move(program)), pageLimit_(pageLimit)
    {
    }
    CContainedRenderer(const CContainedRenderer&) = delete;
    CContainedRenderer& operator=(const CContainedRenderer&) = delete;

    // Draws the job; false with *error when the renderer cannot draw it at all (its program
    // missing, the package unreadable to it, an output that cannot be written) or when it was
    // interrupted (Interrupted()).
    bool Render(const RenderJob& job, RenderResult* result, std::string* error);
    // Ends the drawing at once, the renderer's process killed; safe from any thread, also before
    // Render.
    void Interrupt();
    bool Interrupted();

private:
    // How one renderer process went.
    struct Run {
        bool done = false;          // it reported the whole list drawn
        std::size_t begun = 0;      // pages it began
        std::vector<PageFailure> refused;  // pages it refused, in its list
        std::string error;          // its "error" line
        std::string ending;         // how it ended, when not by itself with status 0
    };
    bool RunProgram(const std::vector<std::string>& arguments, Run* run, std::string* error);
    // The job's pages first to last, from their slices, into a PDF file, or several when pages
    // had to be drawn again blank; the files appended to *files in order.
    bool RenderPdfShare(const RenderJob& job, const std::vector<SheetSlice>& slices, std::size_t first, std::size_t last,
                        std::vector<std::string>* files, std::vector<PageFailure>* failures, std::string* error);
    bool RenderPdf(const RenderJob& job, RenderResult* result, std::string* error);
    bool RenderPictures(const RenderJob& job, RenderResult* result, std::string* error);

    const std::string program_;
    const std::chrono::seconds pageLimit_;
    std::mutex lock_;
    std::vector<pid_t> children_;  // running, not yet reaped; guarded by lock_
    bool interrupted_ = false;  // guarded by lock_
    std::atomic<std::size_t> runs_ = 0;  // names the files of each process
};
