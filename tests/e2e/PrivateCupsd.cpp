/*
 * Runs a separate cupsd for tests, entirely under one directory and listening on a loopback port.
 * Start picks a port and builds the directory layout, then mirrors chosen source folders by hard
 * links or copies. It links the system filters, replaces the named ones, and writes both
 * configuration files. It then points CUPS_SERVER at the new server and polls lpstat until the
 * scheduler answers. Client runs command-line tools, which reach the scheduler through that
 * variable. Stop, also run by the destructor, terminates cupsd and restores the previous
 * CUPS_SERVER.
 */
#include "tests/e2e/PrivateCupsd.h"

#include <chrono>
#include <csignal>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <netinet/in.h>
#include <sys/socket.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <thread>
#include <unistd.h>

#include "tests/support/ScratchDirectory.h"

namespace {

constexpr char kCupsd[] = "/usr/sbin/cupsd";
// cupsd starts every filter through this helper of its own program directory.
constexpr char kCupsExec[] = "/usr/lib/cups/daemon/cups-exec";
// The system's filters (cups-filters, pstops, gstoraster...).
constexpr char kSystemFilters[] = "/usr/lib/cups/filter";
// Start's poll gives up after this long; its failure message says 20 s, so the two must change
// together.
constexpr auto kStartLimit = std::chrono::seconds(20);
// After SIGTERM, Stop waits up to this long for cupsd to exit before dropping the process object.
constexpr auto kStopLimit = std::chrono::seconds(10);

// A port nobody listens on now: the kernel's choice for a socket bound to port 0.
int FreePort()
{
    const int s = socket(AF_INET, SOCK_STREAM, 0);
    sockaddr_in address{};
    address.sin_family = AF_INET;
    address.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
    socklen_t size = sizeof address;
    int port = 0;
    if (s >= 0 && bind(s, reinterpret_cast<sockaddr*>(&address), sizeof address) == 0 &&
        getsockname(s, reinterpret_cast<sockaddr*>(&address), &size) == 0)
        port = ntohs(address.sin_port);
    // The socket is closed even when bind or getsockname fails; in that case port stays 0, which
    // Start treats as failure.
    if (s >= 0)
        close(s);
    return port;
}

// Creates or truncates path; binary mode keeps "\n" unconverted.
void WriteText(const std::string& path, const std::string& text) { std::ofstream(path, std::ios::binary) << text; }

} // namespace

CPrivateCupsd::CPrivateCupsd(std::string directory, PrivateCupsdFiles files)
    : directory_(std::move(directory)), files_(std::move(files))
{
}

// Recreates each mirrored folder's subtree under directory/tree. Hard links are tried first, and a
// copy is made when linking fails, for example across file systems. The first entry that still
// fails ends the walk with a message.
bool CPrivateCupsd::Mirror(std::string* error) const
{
    namespace fs = std::filesystem;
    const fs::path into = directory_ + "/tree";
    for (const std::string& folder : files_.mirrored) {
        for (auto it = fs::recursive_directory_iterator(files_.tree + "/" + folder); it != fs::recursive_directory_iterator(); ++it) {
            const fs::path target = into / folder / fs::relative(it->path(), files_.tree + "/" + folder);
            std::error_code failed;
            if (it->is_directory()) {
                fs::create_directories(target, failed);
            } else {
                fs::create_directories(target.parent_path(), failed);
                fs::create_hard_link(it->path(), target, failed);
                if (failed)
                    fs::copy_file(it->path(), target, failed);
            }
            if (failed) {
                *error = "cannot mirror " + it->path().string() + ": " + failed.message();
                return false;
            }
        }
    }
    return true;
}

CPrivateCupsd::~CPrivateCupsd() { Stop(); }

std::string CPrivateCupsd::Unavailable()
{
    // The first of these programs that cannot be executed is named; an empty string means all can
    // be run.
    for (const char* program : {kCupsd, kCupsExec, "/usr/sbin/lpadmin", "/usr/bin/lp", "/usr/bin/lpstat"})
        if (access(program, X_OK) != 0)
            return std::string(program) + " is not installed (scripts/setup-debian installs cups-daemon and cups-client)";
    return {};
}

bool CPrivateCupsd::Start(std::string* error)
{
    namespace fs = std::filesystem;
    const int port = FreePort();
    if (port == 0) {
        *error = "no free port on 127.0.0.1";
        return false;
    }
    // Set first, so the Listen line and CUPS_SERVER name the same address.
    server_ = "127.0.0.1:" + std::to_string(port);
    const std::string root = directory_ + "/root", bin = directory_ + "/bin", log = directory_ + "/log";
    for (const std::string& sub : {root, bin + "/filter", bin + "/daemon", bin + "/backend", directory_ + "/spool",
                                   directory_ + "/cache", directory_ + "/state", directory_ + "/tmp", log, root + "/ssl"})
        fs::create_directories(sub);
    // The scheduler runs filters as its unprivileged user, who must reach the programs and write
    // the temporary files.
    const fs::perms readable = fs::perms::owner_all | fs::perms::group_read | fs::perms::group_exec |
                               fs::perms::others_read | fs::perms::others_exec;
    fs::permissions(directory_, readable);
    // Like /tmp, the directory is writable by all, and the sticky bit keeps users from removing
    // each other's files.
    fs::permissions(directory_ + "/tmp", fs::perms::all | fs::perms::sticky_bit);
    if (!Mirror(error))
        return false;
    // ServerBin is bin, so cupsd looks for cups-exec at bin/daemon.
    fs::create_symlink(kCupsExec, bin + "/daemon/cups-exec");
    for (const auto& entry : fs::directory_iterator(kSystemFilters))
        fs::create_symlink(entry.path(), bin + "/filter/" + entry.path().filename().string());
    // A configured filter takes the place of a system link of the same name; remove ignores a
    // missing one.
    for (const auto& [name, program] : files_.filters) {
        std::error_code ignored;
        fs::remove(bin + "/filter/" + name, ignored);
        fs::create_symlink(directory_ + "/tree/" + program, bin + "/filter/" + name);
    }
    for (const std::string& rules : files_.mimeRules)
        fs::copy_file(rules, root + "/" + fs::path(rules).filename().string());
    // Listens only on the loopback port and logs at debug level for ErrorLog. The policy has no
    // deny rules, so every operation is allowed without authentication.
    WriteText(root + "/cupsd.conf", "Listen " + server_ + "\n"
                                    "LogLevel debug\nBrowsing Off\nWebInterface No\nDefaultAuthType None\n"
                                    "<Location />\nOrder allow,deny\nAllow all\n</Location>\n"
                                    "<Policy default>\n<Limit All>\nOrder deny,allow\n</Limit>\n</Policy>\n");
    // Every directory and log lies under directory_; FileDevice Yes allows file: device URIs.
    WriteText(root + "/cups-files.conf", "ServerRoot " + root + "\nRequestRoot " + directory_ + "/spool\n"
                                         "ServerBin " + bin + "\nCacheDir " + directory_ + "/cache\n"
                                         "StateDir " + directory_ + "/state\nTempDir " + directory_ + "/tmp\n"
                                         "ErrorLog " + log + "/error_log\nAccessLog " + log + "/access_log\n"
                                         "PageLog " + log + "/page_log\nPrintcap " + directory_ + "/state/printcap\n"
                                         "ServerKeychain " + root + "/ssl\nFileDevice Yes\n");
    if (const char* server = std::getenv("CUPS_SERVER")) {
        hadServer_ = true;
        savedServer_ = server;
    }
    // This must happen before the start poll, because Client's lpstat finds the server through it;
    // the variable is process-wide.
    setenv("CUPS_SERVER", server_.c_str(), 1);
    // -f keeps cupsd in the foreground, so the pid is cupsd's own; its stderr goes to cupsd.err.
    process_ = std::make_unique<CBackgroundProcess>(
        std::vector<std::string>{kCupsd, "-f", "-c", root + "/cupsd.conf", "-s", root + "/cups-files.conf"},
        log + "/cupsd.err");
    if (process_->Pid() < 0) {
        *error = "cannot start cupsd";
        return false;
    }
    const auto deadline = std::chrono::steady_clock::now() + kStartLimit;
    while (std::chrono::steady_clock::now() < deadline) {
        // lpstat -r reports "scheduler is running" once cupsd answers.
        if (Client({"/usr/bin/lpstat", "-r"}).out.find("is running") != std::string::npos)
            return true;
        siginfo_t info{};
        // WNOWAIT checks for an exit without reaping, so Wait can still reap the process.
        if (waitid(P_PID, static_cast<id_t>(process_->Pid()), &info, WEXITED | WNOHANG | WNOWAIT) == 0 &&
            info.si_pid != 0) {
            process_->Wait();
            process_.reset();
            *error = "cupsd ended at its start: " + ReadFileText(log + "/cupsd.err") + ReadFileText(log + "/error_log");
            return false;
        }
        std::this_thread::sleep_for(std::chrono::milliseconds(100));
    }
    *error = "cupsd did not answer within 20 s: " + ReadFileText(log + "/cupsd.err");
    return false;
}

ProcessResult CPrivateCupsd::Client(const std::vector<std::string>& argv) const { return RunProcess(argv); }

std::string CPrivateCupsd::ErrorLog() const { return ReadFileText(directory_ + "/log/error_log"); }

void CPrivateCupsd::Stop()
{
    if (process_) {
        // Waits without reaping, so that the process object reaps it (and kills it past the limit).
        process_->Signal(SIGTERM);
        const auto deadline = std::chrono::steady_clock::now() + kStopLimit;
        siginfo_t info{};
        while (std::chrono::steady_clock::now() < deadline) {
            // Cleared before each call, so a nonzero value means the process has exited.
            info.si_pid = 0;
            // The loop also stops if waitid itself fails.
            if (waitid(P_PID, static_cast<id_t>(process_->Pid()), &info, WEXITED | WNOHANG | WNOWAIT) != 0 ||
                info.si_pid != 0)
                break;
            std::this_thread::sleep_for(std::chrono::milliseconds(50));
        }
        process_.reset();
    }
    // Stop may run twice (explicitly and from the destructor); the second run only sets the
    // variable again.
    if (hadServer_)
        setenv("CUPS_SERVER", savedServer_.c_str(), 1);
    else
        unsetenv("CUPS_SERVER");
}
