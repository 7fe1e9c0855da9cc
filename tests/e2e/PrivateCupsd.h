#pragma once
// A CUPS scheduler of a test's own: its configuration, spool, logs, printcap, keychain and filter
// directory in a scratch folder, listening on 127.0.0.1 at a free port, printing to files. It
// writes nothing into the system's CUPS directories and is stopped when the object goes, whatever
// the test did. The client programs (lpadmin, lp, lpstat) reach it through CUPS_SERVER while it runs.
//
// The scheduler runs filters as its own unprivileged user, who may not reach the build tree (a
// home directory, say): the programs under test are mirrored into the scratch folder (hard links,
// else copies), keeping their layout, so that they find what lies beside them.
#include <memory>
#include <string>
#include <utility>
#include <vector>

#include "tests/e2e/ProcessRun.h"

struct PrivateCupsdFiles {
    std::string tree;                  // where the programs under test lie (a build tree)
    std::vector<std::string> mirrored; // folders of tree to mirror, relative ("lib/xpschain")
    // CUPS filters: the name CUPS runs, and the program relative to tree.
    std::vector<std::pair<std::string, std::string>> filters;
    std::vector<std::string> mimeRules;  // .types and .convs files for the configuration
};

class CPrivateCupsd {
public:
    // directory must be empty. Besides the filters of files, the system's own filters
    // (cups-filters, pstops, Ghostscript's) are there as CUPS runs them.
    CPrivateCupsd(std::string directory, PrivateCupsdFiles files);
    ~CPrivateCupsd();
    CPrivateCupsd(const CPrivateCupsd&) = delete;
    CPrivateCupsd& operator=(const CPrivateCupsd&) = delete;

    // Why the scheduler cannot run on this machine (not installed); empty when it can.
    static std::string Unavailable();

    // Starts the scheduler and waits (bounded) until it answers; false with *error otherwise.
    bool Start(std::string* error);
    // Runs a client program (lpadmin, lp, lpstat...) against this scheduler.
    ProcessResult Client(const std::vector<std::string>& argv) const;
    // The scheduler's error log so far.
    std::string ErrorLog() const;
    const std::string& Directory() const { return directory_; }

private:
    void Stop();
    bool Mirror(std::string* error) const;

    std::string directory_;
    PrivateCupsdFiles files_;
    std::string server_;  // 127.0.0.1:port
    std::unique_ptr<CBackgroundProcess> process_;
    std::string savedServer_;
    bool hadServer_ = false;
};
