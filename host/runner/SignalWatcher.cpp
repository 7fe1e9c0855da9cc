/*
 * Watches SIGINT, SIGTERM and SIGHUP through a signalfd on a thread of its own, and uses an
 * eventfd to wake that thread for stopping. Block must come first, so that the signals stay
 * pending for the signalfd. Start opens both descriptors and starts the thread. Stop wakes the
 * thread, joins it and closes both descriptors.
 */
#include "host/runner/SignalWatcher.h"

#include <cerrno>
#include <csignal>
#include <cstdint>
#include <poll.h>
#include <sys/eventfd.h>
#include <sys/signalfd.h>
#include <unistd.h>

namespace {
sigset_t WatchedSignals()
{
    sigset_t set;
    sigemptyset(&set);
    sigaddset(&set, SIGINT);
    sigaddset(&set, SIGTERM);
    // A closed terminal ends the job like an interrupt, so no temporary file is left behind.
    sigaddset(&set, SIGHUP);
    return set;
}
} // namespace

void CSignalWatcher::Block()
{
    const sigset_t set = WatchedSignals();
    // A signalfd only receives blocked signals; an unblocked one takes its default action instead.
    pthread_sigmask(SIG_BLOCK, &set, nullptr);
}

void CSignalWatcher::Unblock()
{
    const sigset_t set = WatchedSignals();
    pthread_sigmask(SIG_UNBLOCK, &set, nullptr);
}

bool CSignalWatcher::Start(std::function<void(int, int)> onSignal)
{
    onSignal_ = std::move(onSignal);
    const sigset_t set = WatchedSignals();
    // Close-on-exec keeps both descriptors out of any program the job starts.
    signalFd_ = signalfd(-1, &set, SFD_CLOEXEC);
    stopFd_ = eventfd(0, EFD_CLOEXEC);
    if (signalFd_ < 0 || stopFd_ < 0) {
        // The thread has not started, so Stop only closes whichever descriptor did open.
        Stop();
        return false;
    }
    thread_ = std::thread([this] { Watch(); });
    return true;
}

void CSignalWatcher::Watch()
{
    // Counts the signals of all three kinds together, starting at 1.
    int count = 0;
    for (;;) {
        pollfd fds[2] = {{signalFd_, POLLIN, 0}, {stopFd_, POLLIN, 0}};
        // No timeout; EINTR is retried, while any other poll error ends the thread, and later
        // signals are then no longer reported.
        if (poll(fds, 2, -1) < 0) {
            if (errno == EINTR)
                continue;
            return;
        }
        // A stop request wins even when a signal is ready at the same time.
        if (fds[1].revents)
            return;
        signalfd_siginfo info;
        // A short read is dropped without a call.
        if (read(signalFd_, &info, sizeof info) == static_cast<ssize_t>(sizeof info))
            onSignal_(static_cast<int>(info.ssi_signo), ++count);
    }
}

void CSignalWatcher::Stop()
{
    // The write and join happen only while the thread runs; the write wakes its poll.
    if (thread_.joinable()) {
        const std::uint64_t one = 1;
        // An eventfd write of 8 bytes only fails on overflow, which one write cannot cause.
        [[maybe_unused]] const ssize_t n = write(stopFd_, &one, sizeof one);
        thread_.join();
    }
    if (signalFd_ >= 0)
        close(signalFd_);
    if (stopFd_ >= 0)
        close(stopFd_);
    // Reset so that a second Stop, such as the destructor's, closes nothing twice.
    signalFd_ = stopFd_ = -1;
}

CSignalWatcher::~CSignalWatcher() { Stop(); }
