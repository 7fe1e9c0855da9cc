// xpschain-duplex: the reference manual-duplex program. The RIP filter's StartManualDuplex starts it
// on the user's desktop with a language id and the job's file list; it tells the user to turn the
// printed stack over, then appends the back sides named in the list (section FileList, keys 1, 2 …)
// to the job's device data, and removes the list and the files. The host tells it in the
// environment where the device data is (XPSCHAIN_DEVICE; unset when the job did not print, and the
// back sides are dropped) and whether to ask (XPSCHAIN_ASSUME_YES=1 or --yes: do not).
#include <algorithm>
#include <cerrno>
#include <csignal>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <fcntl.h>
#include <string>
#include <unistd.h>
#include <utility>
#include <vector>

#include "platform/desktop/ProfileFile.h"
#include "platform/desktop/UserDesktop.h"

namespace {

constexpr char kProgram[] = "xpschain-duplex";

bool IsNumber(const std::string& text)
{
    return !text.empty() && text.size() <= 9 &&
           std::all_of(text.begin(), text.end(), [](char c) { return c >= '0' && c <= '9'; });
}

// The files of the list in key order; false with a message when the list cannot be read or a key is
// not a number.
bool ReadFileList(const std::string& list, std::vector<std::string>* files)
{
    std::vector<std::pair<std::string, std::string>> entries;
    if (!ReadPrivateProfileSection("FileList", list, &entries)) {
        std::fprintf(stderr, "%s: cannot read the file list %s: %s\n", kProgram, list.c_str(), std::strerror(errno));
        return false;
    }
    std::vector<std::pair<long, std::string>> numbered;
    for (auto& [key, file] : entries) {
        if (!IsNumber(key)) {
            std::fprintf(stderr, "%s: %s: the key '%s' of FileList is not a number\n", kProgram, list.c_str(),
                         key.c_str());
            return false;
        }
        numbered.emplace_back(std::stol(key), std::move(file));
    }
    std::stable_sort(numbered.begin(), numbered.end(), [](const auto& a, const auto& b) { return a.first < b.first; });
    for (auto& entry : numbered)
        files->push_back(std::move(entry.second));
    return true;
}

void RemoveAll(const std::string& list, const std::vector<std::string>& files)
{
    for (const std::string& file : files)
        unlink(file.c_str());
    unlink(list.c_str());
}

// Appends the file to the device; false with a message naming the file.
bool Append(int device, const std::string& file)
{
    const int fd = open(file.c_str(), O_RDONLY | O_CLOEXEC);
    if (fd < 0) {
        std::fprintf(stderr, "%s: cannot read the back side %s: %s\n", kProgram, file.c_str(), std::strerror(errno));
        return false;
    }
    char buffer[65536];
    bool ok = true;
    for (;;) {
        ssize_t n = read(fd, buffer, sizeof buffer);
        if (n < 0 && errno == EINTR)
            continue;
        if (n <= 0) {
            ok = n == 0;
            break;
        }
        for (char* p = buffer; n > 0 && ok;) {
            const ssize_t w = write(device, p, static_cast<std::size_t>(n));
            if (w < 0 && errno == EINTR)
                continue;
            ok = w > 0;
            p += w;
            n -= w;
        }
        if (!ok)
            break;
    }
    if (!ok)
        std::fprintf(stderr, "%s: copying the back side %s failed: %s\n", kProgram, file.c_str(), std::strerror(errno));
    close(fd);
    return ok;
}

void Interrupted(int) {}

bool UserTurnedTheStack(std::size_t backSides)
{
    // An interrupt while the question waits is a no: the read ends and the back sides are dropped
    // and removed rather than left behind.
    struct sigaction action {};
    action.sa_handler = Interrupted;
    for (const int signal : {SIGINT, SIGTERM, SIGHUP})
        sigaction(signal, &action, nullptr);
    std::fprintf(stderr,
                 "%s: the front sides are printed. Take the printed stack, turn it over, put it back into the paper "
                 "tray, then press Enter to print %zu back side%s (or type n and Enter to drop them): ",
                 kProgram, backSides, backSides == 1 ? "" : "s");
    // read() and not a stream: a stream would retry the interrupted read.
    std::string answer;
    // A terminal echoes the user's Enter; an answer from elsewhere ends the line here.
    struct LineEnd {
        ~LineEnd()
        {
            if (!isatty(STDIN_FILENO))
                std::fputc('\n', stderr);
        }
    } lineEnd;
    for (char c; answer.size() < 256;) {
        const ssize_t n = read(STDIN_FILENO, &c, 1);
        if (n <= 0)
            return false;
        if (c == '\n')
            break;
        answer.push_back(c);
    }
    return answer.empty() || answer[0] == 'y' || answer[0] == 'Y';
}

} // namespace

int main(int argc, char** argv)
{
    std::vector<std::string> arguments(argv + 1, argv + argc);
    const char* assume = std::getenv(kDesktopAssumeYesVariable);
    bool assumeYes = assume && std::strcmp(assume, "1") == 0;
    if (!arguments.empty() && arguments[0] == "--yes") {
        assumeYes = true;
        arguments.erase(arguments.begin());
    }
    if (arguments.size() != 2 || !IsNumber(arguments[0])) {
        std::fprintf(stderr, "usage: %s [--yes] LANGUAGE-ID FILE-LIST\n", kProgram);
        return 2;
    }
    const std::string& list = arguments[1];
    std::vector<std::string> files;
    if (!ReadFileList(list, &files))
        return 1;

    const char* device = std::getenv(kDesktopDeviceVariable);
    if (!device || !*device) {
        std::fprintf(stderr, "%s: the job did not print; its %zu back sides are dropped\n", kProgram, files.size());
        RemoveAll(list, files);
        return 1;
    }
    if (!assumeYes && !UserTurnedTheStack(files.size())) {
        std::fprintf(stderr, "%s: the back sides are dropped\n", kProgram);
        RemoveAll(list, files);
        return 1;
    }
    const int fd = open(device, O_WRONLY | O_APPEND | O_CLOEXEC);
    if (fd < 0) {
        std::fprintf(stderr, "%s: cannot open %s: %s; the back sides stay in %s\n", kProgram, device,
                     std::strerror(errno), list.c_str());
        return 1;
    }
    bool ok = true;
    for (const std::string& file : files)
        ok = ok && Append(fd, file);
    ok = close(fd) == 0 && ok;
    if (!ok) {
        std::fprintf(stderr, "%s: the back sides stay in %s\n", kProgram, list.c_str());
        return 1;
    }
    RemoveAll(list, files);
    return 0;
}
