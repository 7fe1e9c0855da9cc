#include "host/runner/OutputFile.h"

#include <cerrno>
#include <climits>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>
#include <vector>

namespace {

// The longest name a directory entry may have here.
std::size_t NameMax(const std::string& directory)
{
    const long max = pathconf(directory.empty() ? "." : directory.c_str(), _PC_NAME_MAX);
    return max > 0 ? static_cast<std::size_t>(max) : NAME_MAX;
}

// The front of a file name that leaves room for more bytes, cut before a UTF-8 character, not in it.
std::string NameFront(const std::string& name, std::size_t room)
{
    if (name.size() <= room)
        return name;
    std::size_t end = room;
    while (end > 0 && (static_cast<unsigned char>(name[end]) & 0xC0) == 0x80)
        --end;
    return name.substr(0, end);
}

// The process's file mode mask, read without changing it (umask() can only read by setting, for
// every thread at once).
mode_t CurrentUmask()
{
    std::FILE* status = std::fopen("/proc/self/status", "re");
    unsigned mask = 022;
    if (status) {
        char line[256];
        while (std::fgets(line, sizeof line, status))
            if (std::sscanf(line, "Umask: %o", &mask) == 1)
                break;
        std::fclose(status);
    }
    return static_cast<mode_t>(mask);
}

// The mode the output gets: that of the file it replaces, as cp keeps it, else that of a new file.
mode_t OutputMode(const std::string& finalPath)
{
    struct stat info {};
    if (stat(finalPath.c_str(), &info) == 0 && S_ISREG(info.st_mode))
        return info.st_mode & 07777;
    return 0666 & ~CurrentUmask();
}

} // namespace

COutputFile::~COutputFile() { Discard(); }

bool COutputFile::Create(const std::string& outputPath, std::string* error)
{
    Discard();
    // An output that is a symbolic link is written through, as cp does: the file it leads to is
    // replaced and the link stays.
    std::string finalPath = outputPath;
    struct stat link {};
    if (lstat(outputPath.c_str(), &link) == 0 && S_ISLNK(link.st_mode)) {
        char* target = realpath(outputPath.c_str(), nullptr);
        if (!target) {
            *error = "the output '" + outputPath + "' is a symbolic link that leads nowhere: " + std::strerror(errno);
            return false;
        }
        finalPath = target;
        std::free(target);
    }
    const std::size_t slash = finalPath.rfind('/');
    const std::string directory = slash == std::string::npos ? std::string() : finalPath.substr(0, slash + 1);
    const std::string name = slash == std::string::npos ? finalPath : finalPath.substr(slash + 1);
    if (name.empty()) {
        *error = "the output path '" + outputPath + "' names no file";
        return false;
    }
    // A hidden name, so that nothing that lists the directory mistakes it for a finished output;
    // the output's own name is shortened when the additions would make the name too long.
    const std::string lead = ".";
    const std::string tail = ".partial-XXXXXX";
    const std::size_t maximum = NameMax(directory);
    const std::size_t room = maximum > lead.size() + tail.size() ? maximum - lead.size() - tail.size() : 0;
    std::string pattern = directory + lead + NameFront(name, room) + tail;
    std::vector<char> buffer(pattern.begin(), pattern.end());
    buffer.push_back('\0');
    const int fd = mkostemp(buffer.data(), O_CLOEXEC);
    if (fd < 0) {
        *error = "cannot create a file beside '" + finalPath + "': " + std::strerror(errno);
        return false;
    }
    // mkostemp makes the file private.
    if (fchmod(fd, OutputMode(finalPath)) != 0) {
        *error = "cannot set the mode of a file beside '" + finalPath + "': " + std::strerror(errno);
        close(fd);
        unlink(buffer.data());
        return false;
    }
    finalPath_ = finalPath;
    temporaryPath_ = buffer.data();
    fd_ = fd;
    return true;
}

bool COutputFile::Commit(std::string* error)
{
    if (temporaryPath_.empty()) {
        *error = "the output file is not open";
        return false;
    }
    // A failed close can be the first report of a failed write.
    const int written = fd_;
    fd_ = -1;
    if (written >= 0 && close(written) != 0) {
        *error = "cannot write '" + finalPath_ + "': " + std::strerror(errno);
        Discard();
        return false;
    }
    // Reopened by name: a writer may have replaced the file that mkstemp made.
    const int fd = open(temporaryPath_.c_str(), O_RDONLY | O_CLOEXEC);
    if (fd < 0 || fsync(fd) != 0) {
        *error = "cannot write '" + finalPath_ + "': " + std::strerror(errno);
        if (fd >= 0)
            close(fd);
        Discard();
        return false;
    }
    close(fd);
    if (rename(temporaryPath_.c_str(), finalPath_.c_str()) != 0) {
        *error = "cannot rename the output to '" + finalPath_ + "': " + std::strerror(errno);
        Discard();
        return false;
    }
    temporaryPath_.clear();
    return true;
}

void COutputFile::Discard()
{
    if (fd_ >= 0)
        close(fd_);
    fd_ = -1;
    if (!temporaryPath_.empty())
        unlink(temporaryPath_.c_str());
    temporaryPath_.clear();
}
