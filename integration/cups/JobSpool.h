#pragma once
// A job that comes on standard input, copied into a temporary file: the package reader needs a
// file it can seek in. The file is removed when the spool goes.
#include <string>

class CJobSpool {
public:
    CJobSpool() = default;
    ~CJobSpool();
    CJobSpool(const CJobSpool&) = delete;
    CJobSpool& operator=(const CJobSpool&) = delete;

    // Copies everything readable from fd into a new file of the temporary directory ($TMPDIR, which
    // CUPS sets to its own). False with *error when the file cannot be made or written, or fd
    // cannot be read; nothing is left behind then. cancelFd (-1: none) becoming readable ends the
    // copy at once, whatever fd does: false, with Cancelled() true.
    bool Take(int fd, int cancelFd, std::string* error);
    bool Cancelled() const { return cancelled_; }
    const std::string& Path() const { return path_; }

private:
    std::string path_;
    bool cancelled_ = false;
};
