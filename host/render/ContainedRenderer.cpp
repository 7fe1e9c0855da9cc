/*
 * Runs the renderer program as child processes and turns their line reports into drawn files, page
 * failures and errors. RunProgram spawns one process with its standard output on a pipe, reads its
 * "begin", "failed", "error" and "done" lines, ends it when it stays silent past the page limit,
 * and reaps it. RenderPdf cuts the job into slices and splits whole slices among threads. Each
 * thread's RenderPdfShare draws its ranges, blanking a page that brings a process down and drawing
 * the rest again; RenderPictures instead skips past such a page. children_, guarded by lock_, lets
 * Interrupt kill every running process from another thread.
 */
#include "host/render/ContainedRenderer.h"

#include <cerrno>
#include <chrono>
#include <csignal>
#include <cstdlib>
#include <cstring>
#include <algorithm>
#include <deque>
#include <thread>
#include <fcntl.h>
#include <poll.h>
#include <spawn.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include "host/render/RenderPlanFile.h"
#include "host/render/RenderReport.h"
#include "host/render/SheetSlices.h"

extern char** environ;

namespace {

// The number after a report's word, and the text after the number.
bool ReportNumber(const std::string& line, std::size_t* number, std::string* rest)
{
    // For example "failed 4 no font" gives 4 and "no font", and "begin 4" gives 4 and an empty
    // rest; false when there is no space or no digits follow it.
    const std::size_t space = line.find(' ');
    if (space == std::string::npos)
        return false;
    char* end = nullptr;
    *number = std::strtoull(line.c_str() + space + 1, &end, 10);
    if (end == line.c_str() + space + 1)
        return false;
    if (rest)
        *rest = *end == ' ' ? std::string(end + 1) : std::string();
    return true;
}

// How a process ended, for a message: "was killed by SIGSEGV", "ended with status 3".
std::string Ending(int status)
{
    if (WIFSIGNALED(status)) {
        // sigabbrev_np gives the name without "SIG", or null for an unknown number, in which case
        // the number itself is shown.
        const char* name = sigabbrev_np(WTERMSIG(status));
        return std::string("the renderer crashed (") + (name ? std::string("SIG") + name : std::to_string(WTERMSIG(status))) + ")";
    }
    return "the renderer ended with status " + std::to_string(WEXITSTATUS(status));
}

} // namespace

bool CContainedRenderer::Interrupted()
{
    // Read under lock_ because Interrupt may run on another thread while the shares draw.
    const std::lock_guard<std::mutex> hold(lock_);
    return interrupted_;
}

void CContainedRenderer::Interrupt()
{
    const std::lock_guard<std::mutex> hold(lock_);
    // Set under the same lock RunProgram spawns under, so each process is either killed here or
    // never started.
    interrupted_ = true;
    // Not yet reaped while listed, so each number still names our process.
    for (const pid_t child : children_)
        kill(child, SIGKILL);
}

bool CContainedRenderer::RunProgram(const std::vector<std::string>& arguments, Run* run, std::string* error)
{
    int pipeFds[2];
    // O_CLOEXEC keeps both ends out of the renderer, except the write end duplicated onto its
    // standard output, which loses the flag there.
    if (pipe2(pipeFds, O_CLOEXEC) != 0) {
        *error = std::string("cannot start the renderer: ") + std::strerror(errno);
        return false;
    }
    std::vector<char*> argv;
    argv.push_back(const_cast<char*>(program_.c_str()));
    for (const std::string& argument : arguments)
        argv.push_back(const_cast<char*>(argument.c_str()));
    argv.push_back(nullptr);

    posix_spawn_file_actions_t actions;
    posix_spawn_file_actions_init(&actions);
    posix_spawn_file_actions_addopen(&actions, STDIN_FILENO, "/dev/null", O_RDONLY, 0);
    posix_spawn_file_actions_adddup2(&actions, pipeFds[1], STDOUT_FILENO);
    // The renderer's own complaints (libgxps, GLib) are not the job's messages.
    posix_spawn_file_actions_addopen(&actions, STDERR_FILENO, "/dev/null", O_WRONLY, 0);
    posix_spawnattr_t attributes;
    posix_spawnattr_init(&attributes);
    // The job's program blocks the interrupting signals on every thread; the renderer takes them
    // as usual, in a process group of its own, so that a terminal's interrupt reaches only the
    // job, which ends the renderer itself.
    sigset_t none, defaults;
    sigemptyset(&none);
    sigemptyset(&defaults);
    for (const int signal : {SIGINT, SIGTERM, SIGHUP, SIGPIPE})
        sigaddset(&defaults, signal);
    // The empty mask clears the blocked signals the renderer would otherwise inherit, the four
    // signals go back to their default action, and process group 0 makes the renderer lead a group
    // of its own.
    posix_spawnattr_setsigmask(&attributes, &none);
    posix_spawnattr_setsigdefault(&attributes, &defaults);
    posix_spawnattr_setpgroup(&attributes, 0);
    posix_spawnattr_setflags(&attributes, POSIX_SPAWN_SETSIGMASK | POSIX_SPAWN_SETSIGDEF | POSIX_SPAWN_SETPGROUP);

    pid_t pid = -1;
    int spawned = 0;
    {
        const std::lock_guard<std::mutex> hold(lock_);
        // After Interrupt no process starts: pid stays -1 and true is returned with the run not
        // done, which the callers then read as interrupted.
        if (!interrupted_) {
            spawned = posix_spawn(&pid, program_.c_str(), &actions, &attributes, argv.data(), environ);
            if (spawned == 0)
                children_.push_back(pid);
        }
    }
    posix_spawn_file_actions_destroy(&actions);
    posix_spawnattr_destroy(&attributes);
    // The parent's write end must be closed, or the reads below never see end of file when the
    // renderer exits.
    close(pipeFds[1]);
    if (pid <= 0) {
        close(pipeFds[0]);
        if (spawned != 0)
            *error = "cannot start the renderer '" + program_ + "': " + std::strerror(spawned);
        return spawned == 0;
    }

    // A page may take its time, but not for ever: a renderer silent for longer than the limit
    // is ended, and its page counts as one that brought it down.
    bool overdue = false;
    std::string pending;
    // The deadline starts again at each "begin" line, so the limit applies to each page, not to
    // the whole run.
    auto deadline = std::chrono::steady_clock::now() + pageLimit_;
    for (;;) {
        const auto left = std::chrono::duration_cast<std::chrono::milliseconds>(deadline - std::chrono::steady_clock::now());
        pollfd ready{pipeFds[0], POLLIN, 0};
        // Once overdue, poll is skipped and reading goes on until the killed process's pipe
        // closes; a poll error becomes length -1 and ends the loop.
        const int polled = overdue ? 1 : poll(&ready, 1, static_cast<int>(std::max<long long>(0, left.count())));
        if (polled < 0 && errno == EINTR)
            continue;
        if (polled == 0) {
            overdue = true;
            kill(pid, SIGKILL);
            continue;
        }
        char buffer[4096];
        const ssize_t length = polled < 0 ? -1 : read(pipeFds[0], buffer, sizeof buffer);
        if (length < 0 && errno == EINTR)
            continue;
        if (length <= 0)
            break;
        pending.append(buffer, static_cast<std::size_t>(length));
        // Reports are whole lines; a partial line waits in pending for the next read, and whatever
        // is left at end of file is dropped.
        for (std::size_t end; (end = pending.find('\n')) != std::string::npos; pending.erase(0, end + 1)) {
            const std::string line = pending.substr(0, end);
            std::size_t page = 0;
            std::string rest;
            if (line == "done")
                run->done = true;
            else if (line.rfind("begin ", 0) == 0 && ReportNumber(line, &page, nullptr)) {
                // begun counts from 1 so that 0 means no page was begun; page is a position in the
                // list given to this process.
                run->begun = page + 1;
                deadline = std::chrono::steady_clock::now() + pageLimit_;
            } else if (line.rfind("failed ", 0) == 0 && ReportNumber(line, &page, &rest))
                run->refused.push_back({page, rest.empty() ? "the renderer refused it" : rest});
            else if (line.rfind("error ", 0) == 0)
                run->error = line.substr(6);
        }
    }
    close(pipeFds[0]);
    {
        const std::lock_guard<std::mutex> hold(lock_);
        // Taken off the list before waitpid, so Interrupt never signals a number that reaping
        // could free for reuse.
        std::erase(children_, pid);
    }
    int status = 0;
    while (waitpid(pid, &status, 0) < 0 && errno == EINTR) {
    }
    // A timeout or an unclean exit overrides any "done" the process wrote, and ending records why.
    if (overdue || !(WIFEXITED(status) && WEXITSTATUS(status) == 0)) {
        run->done = false;
        run->ending = overdue ? "the renderer took more than " + std::to_string(pageLimit_.count()) + " seconds to draw it" : Ending(status);
    }
    return true;
}

bool CContainedRenderer::RenderPdfShare(const RenderJob& job, const std::vector<SheetSlice>& slices, std::size_t first,
                                        std::size_t last, std::vector<std::string>* files, std::vector<PageFailure>* failures,
                                        std::string* error)
{
    // The share's pages, each with its side counted in its slice's package.
    std::vector<PageToDraw> pages;
    // Share positions map to slices by partPages: with partPages 50, position 120 is page 20 of
    // slice 2.
    for (std::size_t i = first; i < last; ++i)
        pages.push_back(slices[i / job.partPages].pages[i % job.partPages]);
    // Ranges of pages still to draw, in order, each by a process of its own into a file of its own:
    // one a slice to begin with, so that joining the files holds one slice's objects at a time.
    std::deque<std::pair<std::size_t, std::size_t>> ranges;
    for (std::size_t from = 0; from < pages.size(); from += job.partPages)
        ranges.push_back({from, std::min(pages.size(), from + job.partPages)});
    while (!ranges.empty()) {
        const auto [from, to] = ranges.front();
        ranges.pop_front();
        std::vector<RenderPlanGroup> groups;
        // Each run lists its pages under their slice's package, starting a new group whenever the
        // package changes.
        for (std::size_t k = from; k < to; ++k) {
            const std::string& sheets = slices[(first + k) / job.partPages].package;
            if (groups.empty() || groups.back().sheets != sheets)
                groups.push_back({sheets, {}});
            groups.back().pages.push_back(pages[k]);
        }
        const std::string name = job.directory + "/part-" + std::to_string(++runs_);
        Run run;
        const bool ran = WriteRenderPlan(name + ".list", groups, error) && RunProgram({kRenderPdf, name + ".list", name + ".pdf"}, &run, error);
        // The plan file is removed whatever happened; the PDF is kept only when the process
        // reported done and exited cleanly.
        unlink((name + ".list").c_str());
        if (ran && run.done) {
            files->push_back(name + ".pdf");
            continue;
        }
        unlink((name + ".pdf").c_str());
        if (!ran || Interrupted()) {
            if (ran)
                *error = "interrupted";
            return false;
        }
        // Example: a range starting at 10 whose process crashed after "begin 2" has begun 3, so
        // page 12 failed; the ranges 10 to 12 and 12 to the end go back in front, with page 12 now
        // blank.
        const std::size_t failed = from + run.begun - 1;
        // A reported error, a stop before any page, or a page already blank failing again ends the
        // share, so the retries cannot go on for ever.
        if (!run.error.empty() || run.begun == 0 || pages[failed].Blank()) {
            *error = !run.error.empty() ? run.error : run.ending.empty() ? "the renderer stopped without drawing" : run.ending;
            return false;
        }
        // The page is drawn blank; the pages before it, drawn by a process that did not finish
        // its file, are drawn again.
        failures->push_back({first + failed, run.refused.empty() ? run.ending : run.refused.back().reason});
        pages[failed].side = PageToDraw::kBlank;
        ranges.push_front({failed, to});
        if (failed > from)
            ranges.push_front({from, failed});
    }
    return true;
}

bool CContainedRenderer::RenderPdf(const RenderJob& job, RenderResult* result, std::string* error)
{
    // The job's pages cut into runs of partPages, the last one shorter; WriteSheetSlices makes a
    // package for each.
    std::vector<std::vector<PageToDraw>> partPages;
    for (std::size_t first = 0; first < job.pages.size(); first += job.partPages) {
        const auto from = job.pages.begin() + static_cast<std::ptrdiff_t>(first);
        partPages.emplace_back(from, from + static_cast<std::ptrdiff_t>(std::min(job.partPages, job.pages.size() - first)));
    }
    std::vector<SheetSlice> slices;
    const bool sliced = WriteSheetSlices(job.sheets, partPages, job.directory, [this] { return Interrupted(); }, &slices, error);
    // Each process a share of whole slices, drawn into one file.
    const std::size_t processes = std::max<std::size_t>(1, std::min(job.processes, slices.size()));
    struct Share {
        std::vector<std::string> files;
        std::vector<PageFailure> failures;
        std::string error;
        bool drawn = false;
    };
    // When slicing failed, no share runs and the slicing error stands.
    std::vector<Share> shares(sliced ? processes : 0);
    const auto draw = [&](std::size_t i) {
        // Share i starts at slice slices.size() * i / processes: 10 slices among 4 processes split
        // at 2, 5 and 7, giving 2, 3, 2 and 3 slices; positions are capped at the page count
        // because the last slice may be short.
        const std::size_t first = std::min(job.pages.size(), slices.size() * i / processes * job.partPages);
        const std::size_t last = std::min(job.pages.size(), slices.size() * (i + 1) / processes * job.partPages);
        shares[i].drawn = RenderPdfShare(job, slices, first, last, &shares[i].files, &shares[i].failures, &shares[i].error);
    };
    std::vector<std::thread> helpers;
    // Shares 1 and up run on helper threads while share 0 runs on this one; all are joined before
    // any result is read.
    for (std::size_t i = 1; i < shares.size(); ++i)
        helpers.emplace_back(draw, i);
    if (!shares.empty())
        draw(0);
    for (std::thread& helper : helpers)
        helper.join();
    // The slice packages are removed once every share is over, whether it drew or not.
    for (const SheetSlice& slice : slices)
        if (!slice.package.empty())
            unlink(slice.package.c_str());
    bool drawn = sliced;
    for (Share& share : shares) {
        result->parts.insert(result->parts.end(), share.files.begin(), share.files.end());
        result->failures.insert(result->failures.end(), share.failures.begin(), share.failures.end());
        // Only the first failing share's error is kept, and when any share fails every drawn part
        // is removed.
        if (!share.drawn && drawn)
            *error = share.error;
        drawn = drawn && share.drawn;
    }
    if (!drawn) {
        for (const std::string& file : result->parts)
            unlink(file.c_str());
        result->parts.clear();
    }
    return drawn;
}

bool CContainedRenderer::RenderPictures(const RenderJob& job, RenderResult* result, std::string* error)
{
    // One empty name per page; a page keeps the empty name when its picture was refused, failed or
    // never written.
    result->pictures.assign(job.pages.size(), std::string());
    for (std::size_t first = 0; first < job.pages.size();) {
        const std::string name = job.directory + "/pictures-" + std::to_string(++runs_);
        // Each run is given the pages from first to the end, so after a crash the next run begins
        // just past the page that caused it.
        const std::vector<PageToDraw> list(job.pages.begin() + static_cast<std::ptrdiff_t>(first), job.pages.end());
        Run run;
        const bool ran = mkdir(name.c_str(), 0700) == 0 && WriteRenderPlan(name + ".list", {{job.sheets, list}}, error) &&
                         RunProgram({kRenderPictures, name + ".list", name, std::to_string(job.dpi)}, &run, error);
        unlink((name + ".list").c_str());
        if (!ran || Interrupted()) {
            // A false ran with no error means mkdir failed, since the other two steps set one when
            // they fail.
            if (ran || error->empty())
                *error = ran ? "interrupted" : "cannot make a directory for the pictures in " + job.directory;
            return false;
        }
        // A process that stopped before beginning any page leaves nothing to skip past, so it ends
        // the job.
        if (!run.error.empty() || (!run.done && run.begun == 0)) {
            *error = !run.error.empty() ? run.error : run.ending;
            return false;
        }
        for (const PageFailure& refused : run.refused)
            result->failures.push_back({first + refused.page, refused.reason});
        // Example: 8 pages from first 0 crashing after "begin 3": begun is 4, pages 0 to 2 keep
        // their pictures, page 3 becomes a failure and the next run starts at 4.
        const std::size_t drawn = run.done ? list.size() : run.begun - 1;
        for (std::size_t k = 0; k < drawn; ++k) {
            const std::string picture = RenderedPicture(name, k);
            // Only pictures that exist are kept; a refused page may leave none.
            if (access(picture.c_str(), F_OK) == 0)
                result->pictures[first + k] = picture;
        }
        if (run.done)
            break;
        result->failures.push_back({first + drawn, run.ending});
        first += drawn + 1;
    }
    return true;
}

bool CContainedRenderer::Render(const RenderJob& job, RenderResult* result, std::string* error)
{
    // Checked once for both targets before choosing between PDF parts drawn by processes and one
    // picture per page.
    if (job.pages.empty()) {
        *error = "the job has no sheets to draw";
        return false;
    }
    return job.target == RenderTarget::kPdf ? RenderPdf(job, result, error) : RenderPictures(job, result, error);
}
