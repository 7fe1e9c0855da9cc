// xpschain: runs print jobs through the printer driver's filter chain.
#include <csignal>
#include <cstdio>
#include <string>
#include <vector>

#include "host/cli/CommandLine.h"
#include "host/cli/OptionsCommand.h"
#include "host/cli/PreviewCommand.h"
#include "host/cli/PrintCommand.h"
#include "host/runner/FilterPlugin.h"
#include "host/runner/ProgramPaths.h"
#include "host/runner/SignalWatcher.h"
#include "xpschain/BuildInfo.h"

namespace {

// The program's version and that of every filter the built-in pipeline names, as each plug-in
// declares it.
int PrintVersion()
{
    std::printf("xpschain %s\n", XPSCHAIN_VERSION);
    const std::string directory = ProgramDirectory() + "/" XPSCHAIN_PLUGIN_DIR_FROM_PROGRAM;
    for (const FilterEntry& entry : DefaultPipelineConfig().filters) {
        CFilterPlugin plugin;
        std::string error;
        const std::string version = plugin.Load(entry, directory, &error) ? plugin.Version() : std::string();
        std::printf("  %-13s %s\n", entry.name.c_str(), version.empty() ? "(not installed)" : version.c_str());
    }
    return 0;
}

} // namespace

int main(int argc, char** argv)
{
    // Before any thread exists, so that only the watcher ever receives them.
    CSignalWatcher::Block();
    // Past a file size limit (ulimit -f) a write then fails with EFBIG, which the job reports and
    // cleans up after, instead of the signal ending the program with the temporary file left.
    std::signal(SIGXFSZ, SIG_IGN);
    const std::vector<std::string> arguments(argv + 1, argv + argc);
    CommandLine line;
    std::string error;
    if (!ParseCommandLine(arguments, &line, &error)) {
        std::fprintf(stderr, "xpschain: %s\nTry 'xpschain --help'.\n", error.c_str());
        return 2;
    }
    switch (line.command) {
    case Command::kHelp:
        std::fputs(UsageText().c_str(), stdout);
        return 0;
    case Command::kVersion:
        return PrintVersion();
    case Command::kPrint:
        return RunPrintCommand(line.print);
    case Command::kOptions:
        return RunOptionsCommand(line.options);
    case Command::kPreview:
        return RunPreviewCommand(line.print);
    }
    return 2;
}
