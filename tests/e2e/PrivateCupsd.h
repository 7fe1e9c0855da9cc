#pragma once
// A CUPS scheduler of a test's own: its configuration, spool, logs and filter directory in a
// scratch folder, listening on 127.0.0.1 at a free port, printing to files. It is stopped when
// the object goes, whatever the test did. The client programs (lpadmin, lp, lpstat) reach it
// through CUPS_SERVER while it runs.
#include <memory>
#include <string>
#include <vector>

#include "tests/e2e/ProcessRun.h"

class CPrivateCupsd {
public:
    // directory must be empty; filterProgram is installed in the scheduler's filter directory as
    // filterName, mimeRules (.types and .convs files) in its configuration.
    CPrivateCupsd(std::string directory, std::string filterName, std::string filterProgram,
                  std::vector<std::string> mimeRules);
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

    std::string directory_, filterName_, filterProgram_;
    std::vector<std::string> mimeRules_;
    std::string server_;  // 127.0.0.1:port
    std::unique_ptr<CBackgroundProcess> process_;
    std::string savedServer_;
    bool hadServer_ = false;
};
