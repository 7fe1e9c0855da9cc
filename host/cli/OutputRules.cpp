/*
 * Decides whether a path may take the output. RefusedOutput compares the path, through SameFile,
 * with each file the job reads, then looks at what already exists there.
 */
#include "host/cli/OutputRules.h"

#include <sys/stat.h>
#include <utility>

namespace {

// Whether the two paths lead to one file (device and inode, whatever the names and links).
bool SameFile(const std::string& a, const std::string& b)
{
    struct stat first {}, second {};
    // stat follows symbolic links, so a link to the job counts as the job. An empty path, such as
    // an option left unset, never matches. A missing file makes stat fail, so it matches nothing.
    return !a.empty() && !b.empty() && stat(a.c_str(), &first) == 0 && stat(b.c_str(), &second) == 0 &&
           first.st_dev == second.st_dev && first.st_ino == second.st_ino;
}

} // namespace

std::string RefusedOutput(const PrintOptions& options, const std::string& name)
{
    const std::pair<const std::string*, const char*> inputs[] = {
        {&options.input, "the job itself"},
        {&options.userTicket, "the user ticket"},
        {&options.jobTicket, "the job ticket"},
        {&options.pipeline, "the pipeline configuration"},
        {&options.printer, "the printer description"},
    };
    for (const auto& [path, role] : inputs)
        if (SameFile(*path, name))
            return std::string("is ") + role;
    struct stat info {};
    // A path that does not exist yet, or an existing regular file, may take the output.
    if (stat(name.c_str(), &info) != 0 || S_ISREG(info.st_mode))
        return {};
    return S_ISDIR(info.st_mode) ? "is a directory; name a file" : "is not a regular file; name a file";
}
