/*
 * Runs the print chain into a scratch directory, stopping after the finishing filter. It then
 * reads the sheets that package holds and draws each sheet side as a picture in a contained
 * renderer. Last, it lays those pictures out as a contact sheet at options.output.
 * RunPreviewCommand keeps this order: option checks, printer and user ticket, scratch directory,
 * the chained RunPrintCommand, reading and drawing under a signal watcher, then writing. The
 * renderer, the scratch directory and the interrupt signal are shared with the watcher's callback.
 */
#include "host/cli/PreviewCommand.h"

#include <atomic>
#include <cstdio>
#include <unistd.h>

#include "host/cli/OutputRules.h"
#include "host/cli/PrintCommand.h"
#include "host/preview/ContactSheet.h"
#include "host/render/ContainedRenderer.h"
#include "host/render/RenderDirectory.h"
#include "host/render/RenderReport.h"
#include "host/render/SheetList.h"
#include "host/runner/PrinterSetup.h"
#include "host/runner/ProgramPaths.h"
#include "host/runner/SignalWatcher.h"
#include "xpschain/BuildInfo.h"

namespace {

constexpr int kExitFailed = 1;
constexpr int kExitUsage = 2;
// The filter whose output is what the printer would print, before it becomes device data.
constexpr char kLastFilter[] = "finishfilter";

// Draws the sheets' sides at the preview's resolution in the contained renderer; a side of a
// size no picture holds is not drawn.
bool DrawSides(const std::string& sheets, const SheetList& list, const std::string& directory, CContainedRenderer& renderer,
               std::vector<PreviewSide>* sides, std::string* error)
{
    RenderJob job{sheets, {}, RenderTarget::kPictures, directory, kPreviewDpi};
    // sideOfJobPage[i] is the index in sides of job page i, so results indexed by job page land on
    // the right side; sides A (not drawable), B, C give job pages B, C and sideOfJobPage {1, 2}.
    std::vector<std::size_t> sideOfJobPage;
    for (const PageToDraw& page : SheetPages(list)) {
        PreviewSide side{page.width, page.height, {}, {}};
        // A side that cannot be drawn keeps the reason PreviewableSide wrote and no picture, but
        // still takes its place in sides, so the contact sheet keeps the sheets' order.
        if (PreviewableSide(page.width, page.height, &side.reason)) {
            sideOfJobPage.push_back(sides->size());
            job.pages.push_back(page);
        }
        sides->push_back(side);
    }
    // With no drawable side the renderer is never started; the sides carry only their reasons.
    if (job.pages.empty())
        return true;
    RenderResult drawn;
    if (!renderer.Render(job, &drawn, error))
        return false;
    // Reads one picture per job page, in the order of job.pages.
    for (std::size_t i = 0; i < job.pages.size(); ++i)
        (*sides)[sideOfJobPage[i]].picture = drawn.pictures[i];
    // failure.page is a job page index, so it goes through sideOfJobPage to reach its side.
    for (const PageFailure& failure : drawn.failures)
        (*sides)[sideOfJobPage[failure.page]].reason = failure.reason;
    return true;
}

} // namespace

int RunPreviewCommand(const PrintOptions& options)
{
    // Prints one line naming the input and returns the status, so each check can end with return
    // fail(...).
    auto fail = [&](const std::string& message, int status) {
        std::fprintf(stderr, "xpschain: %s: %s\n", options.input.c_str(), message.c_str());
        return status;
    };
    // The preview sets its own stop point below, so the user's is refused.
    if (!options.stopAfter.empty())
        return fail("preview runs the chain up to the finisher: --stop-after is not taken", kExitUsage);
    if (options.format != OutputFormat::kByName)
        return fail("preview draws a picture: --format is not taken", kExitUsage);
    // RefusedOutput gives an empty string for an accepted name, otherwise the reason, which ends
    // the message.
    if (const std::string why = RefusedOutput(options, options.output); !why.empty())
        return fail("the picture '" + options.output + "' " + why, kExitUsage);
    std::string error, printerName, userTicketXml;
    if (!ResolvePrinter(options.printer, ShippedPrintersDirectory(), &printerName, &error) ||
        !ResolveUserTicket(printerName, options.userTicket, &userTicketXml, &error))
        return fail(error, kExitUsage);
    // Holds the intermediate sheets package and the renderer's files; the watcher removes it on a
    // second interrupt.
    CRenderDirectory scratch;
    if (!scratch.Create(&error))
        return fail(error, kExitFailed);

    PrintOptions chain = options;
    chain.output = scratch.Path() + "/sheets.xps";
    // The package then holds the finished sheets rather than device data.
    chain.stopAfter = kLastFilter;
    // The sheets are no output of their own: the picture is.
    chain.quiet = true;
    const int status = RunPrintCommand(chain);
    // RunPrintCommand has already reported its own failure, so its status is passed on unchanged.
    if (status != 0)
        return status;

    CContainedRenderer renderer(ProgramDirectory() + "/" XPSCHAIN_PLUGIN_DIR_FROM_PROGRAM "/" + kRenderProgram);
    std::atomic<int> interruptSignal = 0;
    CSignalWatcher watcher;
    // A first signal is recorded and stops the renderer, so reading or drawing returns and is
    // reported below; a second removes the scratch directory and ends at once with 128 plus the
    // signal.
    const bool watching = watcher.Start([&renderer, &scratch, &interruptSignal](int signal, int count) {
        interruptSignal = signal;
        renderer.Interrupt();
        if (count > 1) {
            scratch.Remove();
            _exit(128 + signal);
        }
    });
    if (!watching)
        CSignalWatcher::Unblock();
    SheetList list;
    std::vector<PreviewSide> sides;
    // Reading stops once the renderer is interrupted; DrawSides runs only after a successful read.
    const bool drawn = ReadSheetList(chain.output, userTicketXml, &list, &error, [&renderer] { return renderer.Interrupted(); }) &&
                       DrawSides(chain.output, list, scratch.Path(), renderer, &sides, &error);
    watcher.Stop();
    // An interruption is told apart from other failures by the renderer's flag; SIGINT gives 130,
    // as print does.
    if (!drawn && renderer.Interrupted())
        return fail("the job was interrupted", 128 + interruptSignal);
    if (!drawn)
        return fail(error, kExitFailed);
    // The checker applies the same output rules to each name the contact sheet is written under.
    PreviewRequest request{options.output, list.twoSided, [&options](const std::string& name) { return RefusedOutput(options, name); }};
    std::size_t sheets = 0;
    if (!WriteContactSheet(sides, request, &sheets, &error))
        return fail(error, kExitFailed);
    if (!options.quiet)
        std::fprintf(stderr, "xpschain: %s: %zu %s drawn in %s\n", options.input.c_str(), sheets,
                     sheets == 1 ? "sheet" : "sheets", options.output.c_str());
    return 0;
}
