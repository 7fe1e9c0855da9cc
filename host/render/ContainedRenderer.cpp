#include "host/render/ContainedRenderer.h"

#include <cerrno>
#include <csignal>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <deque>
#include <fcntl.h>
#include <spawn.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include "host/render/RenderPlanFile.h"
#include "host/render/RenderReport.h"

extern char** environ;

namespace {

// The number after a report's word, and the text after the number.
bool ReportNumber(const std::string& line, std::size_t* number, std::string* rest)
{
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
        const char* name = sigabbrev_np(WTERMSIG(status));
        return std::string("the renderer crashed (") + (name ? std::string("SIG") + name : std::to_string(WTERMSIG(status))) + ")";
    }
    return "the renderer ended with status " + std::to_string(WEXITSTATUS(status));
}

} // namespace

bool CContainedRenderer::Interrupted()
{
    const std::lock_guard<std::mutex> hold(lock_);
    return interrupted_;
}

void CContainedRenderer::Interrupt()
{
    const std::lock_guard<std::mutex> hold(lock_);
    interrupted_ = true;
    // Not yet reaped while child_ is set, so the number still names our process.
    if (child_ > 0)
        kill(child_, SIGKILL);
}

bool CContainedRenderer::RunProgram(const std::vector<std::string>& arguments, Run* run, std::string* error)
{
    int pipeFds[2];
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
    posix_spawnattr_setsigmask(&attributes, &none);
    posix_spawnattr_setsigdefault(&attributes, &defaults);
    posix_spawnattr_setpgroup(&attributes, 0);
    posix_spawnattr_setflags(&attributes, POSIX_SPAWN_SETSIGMASK | POSIX_SPAWN_SETSIGDEF | POSIX_SPAWN_SETPGROUP);

    pid_t pid = -1;
    int spawned = 0;
    {
        const std::lock_guard<std::mutex> hold(lock_);
        if (!interrupted_) {
            spawned = posix_spawn(&pid, program_.c_str(), &actions, &attributes, argv.data(), environ);
            child_ = spawned == 0 ? pid : -1;
        }
    }
    posix_spawn_file_actions_destroy(&actions);
    posix_spawnattr_destroy(&attributes);
    close(pipeFds[1]);
    if (pid <= 0) {
        close(pipeFds[0]);
        if (spawned != 0)
            *error = "cannot start the renderer '" + program_ + "': " + std::strerror(spawned);
        return spawned == 0;
    }

    std::FILE* reports = fdopen(pipeFds[0], "r");
    char* buffer = nullptr;
    std::size_t size = 0;
    ssize_t length = 0;
    while (reports && (length = getline(&buffer, &size, reports)) > 0) {
        std::string line(buffer, static_cast<std::size_t>(length));
        if (line.back() == '\n')
            line.pop_back();
        std::size_t page = 0;
        std::string rest;
        if (line == "done")
            run->done = true;
        else if (line.rfind("begin ", 0) == 0 && ReportNumber(line, &page, nullptr))
            run->begun = page + 1;
        else if (line.rfind("failed ", 0) == 0 && ReportNumber(line, &page, &rest))
            run->refused.push_back({page, rest.empty() ? "the renderer refused it" : rest});
        else if (line.rfind("error ", 0) == 0)
            run->error = line.substr(6);
    }
    std::free(buffer);
    if (reports)
        std::fclose(reports);
    else
        close(pipeFds[0]);
    {
        const std::lock_guard<std::mutex> hold(lock_);
        child_ = -1;
    }
    int status = 0;
    while (waitpid(pid, &status, 0) < 0 && errno == EINTR) {
    }
    if (!(WIFEXITED(status) && WEXITSTATUS(status) == 0)) {
        run->done = false;
        run->ending = Ending(status);
    }
    return true;
}

bool CContainedRenderer::RenderPdf(const RenderJob& job, RenderResult* result, std::string* error)
{
    std::vector<PageToDraw> pages = job.pages;
    // Ranges of pages still to draw, each into a file of its own, in order.
    std::deque<std::pair<std::size_t, std::size_t>> ranges = {{0, pages.size()}};
    while (!ranges.empty()) {
        const auto [first, last] = ranges.front();
        const std::string name = job.directory + "/part-" + std::to_string(++runs_);
        const std::vector<PageToDraw> list(pages.begin() + static_cast<std::ptrdiff_t>(first), pages.begin() + static_cast<std::ptrdiff_t>(last));
        Run run;
        const bool ran = WriteRenderPlan(name + ".list", list, error) &&
                         RunProgram({kRenderPdf, job.sheets, name + ".list", name + ".pdf"}, &run, error);
        unlink((name + ".list").c_str());
        if (ran && run.done) {
            result->parts.push_back(name + ".pdf");
            ranges.pop_front();
            continue;
        }
        unlink((name + ".pdf").c_str());
        if (!ran || Interrupted()) {
            if (ran)
                *error = "interrupted";
            return false;
        }
        const std::size_t failed = first + run.begun - 1;
        if (!run.error.empty() || run.begun == 0 || pages[failed].Blank()) {
            *error = !run.error.empty() ? run.error : run.ending.empty() ? "the renderer stopped without drawing" : run.ending;
            return false;
        }
        // The page is drawn blank; the pages before it, drawn in a process that did not finish,
        // are drawn again.
        result->failures.push_back({failed, run.refused.empty() ? run.ending : run.refused.back().reason});
        pages[failed].side = PageToDraw::kBlank;
        ranges.pop_front();
        ranges.push_front({failed, last});
        if (failed > first)
            ranges.push_front({first, failed});
    }
    return true;
}

bool CContainedRenderer::RenderPictures(const RenderJob& job, RenderResult* result, std::string* error)
{
    result->pictures.assign(job.pages.size(), std::string());
    for (std::size_t first = 0; first < job.pages.size();) {
        const std::string name = job.directory + "/pictures-" + std::to_string(++runs_);
        const std::vector<PageToDraw> list(job.pages.begin() + static_cast<std::ptrdiff_t>(first), job.pages.end());
        Run run;
        const bool ran = mkdir(name.c_str(), 0700) == 0 && WriteRenderPlan(name + ".list", list, error) &&
                         RunProgram({kRenderPictures, job.sheets, name + ".list", name, std::to_string(job.dpi)}, &run, error);
        unlink((name + ".list").c_str());
        if (!ran || Interrupted()) {
            if (ran || error->empty())
                *error = ran ? "interrupted" : "cannot make a directory for the pictures in " + job.directory;
            return false;
        }
        if (!run.error.empty() || (!run.done && run.begun == 0)) {
            *error = !run.error.empty() ? run.error : run.ending;
            return false;
        }
        for (const PageFailure& refused : run.refused)
            result->failures.push_back({first + refused.page, refused.reason});
        const std::size_t drawn = run.done ? list.size() : run.begun - 1;
        for (std::size_t k = 0; k < drawn; ++k) {
            const std::string picture = RenderedPicture(name, k);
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
    if (job.pages.empty()) {
        *error = "the job has no sheets to draw";
        return false;
    }
    return job.target == RenderTarget::kPdf ? RenderPdf(job, result, error) : RenderPictures(job, result, error);
}
