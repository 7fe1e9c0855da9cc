/*
 * Copies a job from a descriptor into a new temporary file in 64 KiB blocks, waiting in poll on
 * the job and on an optional cancel descriptor. Only a successful Take keeps the path, and the
 * destructor then unlinks that file. A failed or cancelled Take unlinks the file itself and leaves
 * path_ empty.
 */
#include "integration/cups/JobSpool.h"

#include <cerrno>
#include <cstring>
#include <fcntl.h>
#include <poll.h>
#include <unistd.h>

#include "platform/desktop/TempFile.h"

namespace {

bool WriteAll(int fd, const char* bytes, std::size_t size)
{
    // A short write resumes with the remaining bytes; a zero return counts as failure, so the loop
    // cannot spin.
    while (size > 0) {
        const ssize_t n = write(fd, bytes, size);
        if (n < 0 && errno == EINTR)
            continue;
        if (n <= 0)
            return false;
        bytes += n;
        size -= static_cast<std::size_t>(n);
    }
    return true;
}

} // namespace

CJobSpool::~CJobSpool()
{
    if (!path_.empty())
        unlink(path_.c_str());
}

bool CJobSpool::Take(int fd, int cancelFd, std::string* error)
{
    std::string path;
    const HRESULT hr = GetTempFileNameW(GetTempPathW(), "xpscups", &path);
    if (FAILED(hr)) {
        *error = "cannot make a file for the job in " + GetTempPathW() + ": " + FormatHresult(hr);
        return false;
    }
    const int out = open(path.c_str(), O_WRONLY | O_CLOEXEC);
    const char* failure = nullptr;
    int cause = 0;
    // errno is read right after the failing call, before anything else can change it; a cause of 0
    // is reported as EIO.
    auto fail = [&](const char* what) {
        failure = what;
        cause = errno;
    };
    if (out < 0)
        fail("cannot open the job's file");
    static constexpr std::size_t kBlock = 1 << 16;
    char buffer[kBlock];
    while (!failure) {
        // With cancelFd -1 only the first entry is polled, and waits[1].revents keeps its initial
        // 0, so no cancel is ever seen.
        pollfd waits[2] = {{fd, POLLIN, 0}, {cancelFd, POLLIN, 0}};
        if (poll(waits, cancelFd >= 0 ? 2 : 1, -1) < 0) {
            if (errno != EINTR)
                fail("cannot read the job from standard input into");
            continue;
        }
        // This is checked before reading, so a cancel wins even when job data is also waiting; any
        // event on cancelFd counts, including hang-up or error.
        if (waits[1].revents != 0) {
            cancelled_ = true;
            failure = "the job was cancelled while it was read into";
            break;
        }
        const ssize_t n = read(fd, buffer, sizeof buffer);
        if (n < 0 && errno == EINTR)
            continue;
        if (n < 0)
            fail("cannot read the job from standard input into");
        else if (n == 0)
            break;
        else if (!WriteAll(out, buffer, static_cast<std::size_t>(n)))
            fail("cannot write the job's file");
    }
    // Write errors may surface only at close, so a failing close also fails the copy; an earlier
    // failure keeps its own cause.
    if (out >= 0 && close(out) != 0 && !failure)
        fail("cannot write the job's file");
    if (failure) {
        *error = std::string(failure) + " " + path + ": " + std::strerror(cause ? cause : EIO);
        unlink(path.c_str());
        return false;
    }
    path_ = std::move(path);
    return true;
}
