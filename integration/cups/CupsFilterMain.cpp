// xpschain-cups: the CUPS filter that prints XPS and OpenXPS jobs through the chain.
#include <csignal>
#include <string>
#include <vector>

#include "host/runner/SignalWatcher.h"
#include "integration/cups/CupsFilter.h"

int main(int argc, char** argv)
{
    // Before any thread exists, so that only the watcher receives CUPS's SIGTERM.
    CSignalWatcher::Block();
    // CUPS closes the pipe of a job it gave up on: the write fails and the job ends as failed.
    std::signal(SIGPIPE, SIG_IGN);
    std::signal(SIGXFSZ, SIG_IGN);
    return RunCupsFilter(std::vector<std::string>(argv, argv + argc));
}
