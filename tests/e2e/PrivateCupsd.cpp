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

#include "tests/e2e/ScratchDirectory.h"

namespace {

constexpr char kCupsd[] = "/usr/sbin/cupsd";
// cupsd starts every filter through this helper of its own program directory.
constexpr char kCupsExec[] = "/usr/lib/cups/daemon/cups-exec";
constexpr auto kStartLimit = std::chrono::seconds(20);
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
    if (s >= 0)
        close(s);
    return port;
}

void WriteText(const std::string& path, const std::string& text) { std::ofstream(path, std::ios::binary) << text; }

} // namespace

CPrivateCupsd::CPrivateCupsd(std::string directory, std::string filterName, std::string filterProgram,
                             std::vector<std::string> mimeRules)
    : directory_(std::move(directory)), filterName_(std::move(filterName)), filterProgram_(std::move(filterProgram)),
      mimeRules_(std::move(mimeRules))
{
}

CPrivateCupsd::~CPrivateCupsd() { Stop(); }

std::string CPrivateCupsd::Unavailable()
{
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
    server_ = "127.0.0.1:" + std::to_string(port);
    const std::string root = directory_ + "/root", bin = directory_ + "/bin", log = directory_ + "/log";
    for (const std::string& sub : {root, bin + "/filter", bin + "/daemon", bin + "/backend", directory_ + "/spool",
                                   directory_ + "/cache", directory_ + "/state", directory_ + "/tmp", log})
        fs::create_directories(sub);
    // The scheduler runs filters as its unprivileged user, who must reach the job and the filter.
    fs::permissions(directory_, fs::perms::owner_all | fs::perms::group_read | fs::perms::group_exec |
                                    fs::perms::others_read | fs::perms::others_exec);
    // The filters' TMPDIR, which they write as that user (CUPS's own is 1770 root:lp).
    fs::permissions(directory_ + "/tmp", fs::perms::all | fs::perms::sticky_bit);
    fs::create_symlink(kCupsExec, bin + "/daemon/cups-exec");
    fs::create_symlink(filterProgram_, bin + "/filter/" + filterName_);
    for (const std::string& rules : mimeRules_)
        fs::copy_file(rules, root + "/" + fs::path(rules).filename().string());
    WriteText(root + "/cupsd.conf", "Listen " + server_ + "\n"
                                    "LogLevel debug\nBrowsing Off\nWebInterface No\nDefaultAuthType None\n"
                                    "<Location />\nOrder allow,deny\nAllow all\n</Location>\n"
                                    "<Policy default>\n<Limit All>\nOrder deny,allow\n</Limit>\n</Policy>\n");
    WriteText(root + "/cups-files.conf", "ServerRoot " + root + "\nRequestRoot " + directory_ + "/spool\n"
                                         "ServerBin " + bin + "\nCacheDir " + directory_ + "/cache\n"
                                         "StateDir " + directory_ + "/state\nTempDir " + directory_ + "/tmp\n"
                                         "ErrorLog " + log + "/error_log\nAccessLog " + log + "/access_log\n"
                                         "PageLog " + log + "/page_log\nFileDevice Yes\n");
    if (const char* server = std::getenv("CUPS_SERVER")) {
        hadServer_ = true;
        savedServer_ = server;
    }
    setenv("CUPS_SERVER", server_.c_str(), 1);
    process_ = std::make_unique<CBackgroundProcess>(
        std::vector<std::string>{kCupsd, "-f", "-c", root + "/cupsd.conf", "-s", root + "/cups-files.conf"},
        log + "/cupsd.err");
    if (process_->Pid() < 0) {
        *error = "cannot start cupsd";
        return false;
    }
    const auto deadline = std::chrono::steady_clock::now() + kStartLimit;
    while (std::chrono::steady_clock::now() < deadline) {
        if (Client({"/usr/bin/lpstat", "-r"}).out.find("is running") != std::string::npos)
            return true;
        siginfo_t info{};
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
            info.si_pid = 0;
            if (waitid(P_PID, static_cast<id_t>(process_->Pid()), &info, WEXITED | WNOHANG | WNOWAIT) != 0 ||
                info.si_pid != 0)
                break;
            std::this_thread::sleep_for(std::chrono::milliseconds(50));
        }
        process_.reset();
    }
    if (hadServer_)
        setenv("CUPS_SERVER", savedServer_.c_str(), 1);
    else
        unsetenv("CUPS_SERVER");
}
