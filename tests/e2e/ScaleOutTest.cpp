// XPS jobs spread over several CUPS servers with CUPS's own forwarding: scripts/farm starts a
// front server whose class sends each job to the next free worker server printing through
// xpschain, all on loopback. Jobs go in as a program sends them, on standard input without a
// name, so that every server types them by content.
#include <algorithm>
#include <chrono>
#include <filesystem>
#include <fstream>
#include <functional>
#include <iostream>
#include <map>
#include <random>
#include <regex>
#include <set>
#include <sstream>
#include <thread>

#include <gtest/gtest.h>

#include "tests/e2e/E2eSupport.h"
#include "tests/e2e/PrivateCupsd.h"
#include "tests/support/ScratchDirectory.h"
#include "tests/e2e/ZipBuilder.h"

namespace {

const std::string kFarm = kSourceDirectory + "/scripts/farm";
const std::string kBuildDirectory = XPSCHAIN_BUILD_DIR;
const std::string kMimeDirectory = XPSCHAIN_CUPS_MIME_DIR;
constexpr char kJob[] = "pdfsharp-xps-outline.xps";
constexpr int kJobPages = 38;
constexpr int kJobs = 8;
// Long enough that a worker stopped just after it starts one is still printing it: the chain
// prints some 3000 plain pages a second.
constexpr int kLongJobPages = 6000;
// How long a batch of jobs may take; a loaded machine is slow.
constexpr auto kBatchLimit = std::chrono::seconds(150);

// Asks done() every interval until it holds or the batch limit has passed; whether it held.
bool WaitUntil(const std::function<bool()>& done, std::chrono::milliseconds interval)
{
    const auto deadline = std::chrono::steady_clock::now() + kBatchLimit;
    while (!done()) {
        if (std::chrono::steady_clock::now() >= deadline)
            return false;
        std::this_thread::sleep_for(interval);
    }
    return true;
}

std::string Trimmed(std::string text)
{
    while (!text.empty() && std::isspace(static_cast<unsigned char>(text.back())))
        text.pop_back();
    return text;
}

// A CUPS client program run against one server.
ProcessResult AtServer(const std::string& server, std::vector<std::string> argv)
{
    argv.insert(argv.begin(), {"/usr/bin/env", "CUPS_SERVER=" + server});
    return RunProcess(argv);
}

// Sends a file with lp on standard input (no document name); the job id, 0 on failure.
int Submit(const std::string& server, const std::string& queue, const std::string& title, const std::string& file)
{
    const ProcessResult sent = RunProcess({"/bin/sh", "-c", "CUPS_SERVER=\"$0\" exec lp -d \"$1\" -t \"$2\" < \"$3\"",
                                           server, queue, title, file});
    std::smatch id;
    if (sent.exitCode != 0 || !std::regex_search(sent.out, id, std::regex("request id is \\S+-([0-9]+)"))) {
        ADD_FAILURE() << "lp to " << queue << " failed: " << sent.out << sent.err;
        return 0;
    }
    return std::stoi(id[1]);
}

// One line of a server's page log: a job that ended, with its pages.
struct PageLogLine {
    std::string queue;
    int job = 0;
    int pages = 0;
    std::string title;
};

std::vector<PageLogLine> ReadPageLog(const std::string& path)
{
    // printer user job [time] total pages billing host job-name media sides
    static const std::regex line(R"(^(\S+) \S+ (\d+) \[[^\]]+\] total (\d+) \S+ \S+ (.+) \S+ \S+$)");
    std::vector<PageLogLine> lines;
    std::istringstream in(ReadFileText(path));
    std::smatch m;
    for (std::string text; std::getline(in, text);)
        if (std::regex_match(text, m, line))
            lines.push_back({m[1], std::stoi(m[2]), std::stoi(m[3]), m[4]});
    return lines;
}

// The jobs a scheduler's log says ended as completed.
std::set<int> CompletedJobs(const std::string& errorLog)
{
    static const std::regex completed(R"(\[Job (\d+)\] Job completed\.)");
    std::set<int> ids;
    for (auto it = std::sregex_iterator(errorLog.begin(), errorLog.end(), completed); it != std::sregex_iterator(); ++it)
        ids.insert(std::stoi((*it)[1]));
    return ids;
}

// A farm of private CUPS servers made by scripts/farm, stopped when the object goes.
class CFarm {
public:
    CFarm(std::string directory) : directory_(std::move(directory)) {}
    ~CFarm()
    {
        if (started_)
            RunProcess({kFarm, "stop", directory_});
    }
    bool Start(const std::vector<std::string>& options, std::string* error)
    {
        std::vector<std::string> argv{kFarm, "start", directory_, "--build", kBuildDirectory};
        argv.insert(argv.end(), options.begin(), options.end());
        const ProcessResult started = RunProcess(argv);
        started_ = true;
        *error = started.out + started.err;
        return started.exitCode == 0;
    }
    bool Control(const std::string& command, int worker) const
    {
        return RunProcess({kFarm, command, directory_, std::to_string(worker)}).exitCode == 0;
    }
    std::string Server(const std::string& name) const { return Trimmed(ReadFileText(Path(name) + "/server")); }
    std::string Path(const std::string& name) const { return directory_ + "/" + name; }
    std::string Log(const std::string& name, const std::string& log) const { return ReadFileText(Path(name) + "/log/" + log); }

    // Waits (bounded) until the server has no pending or printing job.
    bool WaitIdle(const std::string& name) const
    {
        return WaitUntil(
            [&] {
                const ProcessResult pending = AtServer(Server(name), {"/usr/bin/lpstat", "-o"});
                return pending.exitCode == 0 && Trimmed(pending.out).empty();
            },
            std::chrono::milliseconds(250));
    }

private:
    std::string directory_;
    bool started_ = false;
};

// The device data a job gave, without what names the job (its id and title).
std::string DeviceData(const std::string& path)
{
    static const std::regex naming(R"re("(jobId|document)":("[^"]*"|\d+))re");
    return std::regex_replace(ReadFileText(path), naming, "\"$1\":-");
}

class ScaleOutTest : public ::testing::TestWithParam<std::string> {
protected:
    void SetUp() override
    {
        if (const std::string why = CPrivateCupsd::Unavailable(); !why.empty())
            GTEST_SKIP() << why;
        // The schedulers run filters and backends as their own unprivileged user.
        std::filesystem::permissions(scratch_.Path(), std::filesystem::perms::others_exec | std::filesystem::perms::others_read,
                                     std::filesystem::perm_options::add);
        job_ = CorpusDir() + "/xps/" + kJob;
        if (!std::filesystem::exists(job_))
            GTEST_SKIP() << "no corpus at " << CorpusDir();
    }

    // Sends kJobs copies of the job to the front's class and waits until all have ended; the
    // seconds they took. Each ends completed on the front, once, with all its pages.
    double RunBatch(const CFarm& farm, const std::string& prefix)
    {
        const std::string front = farm.Server("front");
        const auto start = std::chrono::steady_clock::now();
        std::set<int> ids;
        for (int i = 0; i < kJobs; ++i)
            ids.insert(Submit(front, "farm", prefix + std::to_string(i), job_));
        EXPECT_TRUE(farm.WaitIdle("front")) << "the jobs did not end in time:\n" << farm.Log("front", "error_log");
        const double seconds = std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
        const std::set<int> completed = CompletedJobs(farm.Log("front", "error_log"));
        for (const int id : ids)
            EXPECT_TRUE(completed.contains(id)) << "front job " << id << " did not complete";
        // The pages each worker printed reach the front's page log.
        int pages = 0;
        for (const PageLogLine& line : ReadPageLog(farm.Path("front") + "/log/page_log"))
            if (line.title.rfind(prefix, 0) == 0)
                pages += line.pages;
        EXPECT_EQ(pages, kJobs * kJobPages) << "pages printed on the front's count";
        return seconds;
    }

    // The worker lines of the jobs whose title starts with prefix, by title; the workers' jobs
    // are named "<front job id> - <title>".
    std::map<std::string, std::vector<std::pair<int, PageLogLine>>> WorkerLines(const CFarm& farm, const std::string& prefix,
                                                                                int workers)
    {
        std::map<std::string, std::vector<std::pair<int, PageLogLine>>> byTitle;
        for (int w = 1; w <= workers; ++w)
            for (const PageLogLine& line : ReadPageLog(farm.Path("worker" + std::to_string(w)) + "/log/page_log")) {
                const std::size_t dash = line.title.find(" - ");
                if (dash != std::string::npos && line.title.compare(dash + 3, prefix.size(), prefix) == 0)
                    byTitle[line.title.substr(dash + 3)].emplace_back(w, line);
            }
        return byTitle;
    }

    CScratchDirectory scratch_;
    std::string job_;
};

TEST_P(ScaleOutTest, JobsSpreadOverTheWorkersAndNoneIsLostWhenAWorkerStops)
{
    CFarm farm(scratch_.File("farm"));
    std::string error;
    ASSERT_TRUE(farm.Start({"--workers", "2", "--front", GetParam()}, &error)) << error;
    const std::string front = farm.Server("front");

    // One worker: the front's queue to the second one takes no jobs.
    ASSERT_EQ(AtServer(front, {"/usr/sbin/cupsdisable", "w2-xps1"}).exitCode, 0);
    const double oneWorker = RunBatch(farm, "one-");
    ASSERT_EQ(AtServer(front, {"/usr/sbin/cupsenable", "w2-xps1"}).exitCode, 0);
    const double twoWorkers = RunBatch(farm, "two-");
    const auto spread = WorkerLines(farm, "two-", 2);
    std::set<int> workersUsed;
    for (const auto& [title, lines] : spread) {
        ASSERT_EQ(lines.size(), 1u) << title << " printed more than once";
        EXPECT_EQ(lines.front().second.pages, kJobPages) << title;
        workersUsed.insert(lines.front().first);
    }
    EXPECT_EQ(spread.size(), static_cast<std::size_t>(kJobs));
    EXPECT_EQ(workersUsed.size(), 2u) << "both workers take jobs";
    std::cout << "[ scale-out ] " << GetParam() << " front, " << kJobs << " jobs of " << kJobPages << " pages: one worker "
              << oneWorker << " s (" << kJobs * 60 / oneWorker << " jobs/min), two workers " << twoWorkers << " s ("
              << kJobs * 60 / twoWorkers << " jobs/min)\n";
    RecordProperty("jobs_per_minute_one_worker", std::to_string(kJobs * 60 / oneWorker));
    RecordProperty("jobs_per_minute_two_workers", std::to_string(kJobs * 60 / twoWorkers));

    // Worker 2 stops while it prints a job, and comes back: CUPS prints that job again from the
    // start there, and the front counts it once. The jobs are long enough to be stopped midway.
    const std::string longJob = scratch_.File("long.xps");
    ASSERT_EQ(RunProcess({kXpsGen, "-o", longJob, "--pages", std::to_string(kLongJobPages), "--no-image"}).exitCode, 0);
    std::filesystem::permissions(longJob, std::filesystem::perms::others_read, std::filesystem::perm_options::add);
    std::set<int> ids;
    for (int i = 0; i < kJobs; ++i)
        ids.insert(Submit(front, "farm", "stop-" + std::to_string(i), longJob));
    const std::string worker2 = farm.Server("worker2");
    auto worker2Prints = [&] {
        return AtServer(worker2, {"/usr/bin/lpstat", "-p", "xps1"}).out.find("now printing") != std::string::npos;
    };
    ASSERT_TRUE(WaitUntil(worker2Prints, std::chrono::milliseconds(50))) << "worker 2 took no job";
    std::this_thread::sleep_for(std::chrono::milliseconds(200));
    ASSERT_TRUE(farm.Control("stop-worker", 2));
    std::this_thread::sleep_for(std::chrono::seconds(3));
    ASSERT_TRUE(farm.Control("start-worker", 2));
    ASSERT_TRUE(farm.WaitIdle("front")) << farm.Log("front", "error_log");
    const std::set<int> completed = CompletedJobs(farm.Log("front", "error_log"));
    for (const int id : ids)
        EXPECT_TRUE(completed.contains(id)) << "front job " << id << " did not complete";
    const auto printed = WorkerLines(farm, "stop-", 2);
    EXPECT_EQ(printed.size(), static_cast<std::size_t>(kJobs));
    std::map<std::string, int> frontPages;
    for (const PageLogLine& line : ReadPageLog(farm.Path("front") + "/log/page_log"))
        if (line.title.rfind("stop-", 0) == 0) {
            EXPECT_TRUE(frontPages.emplace(line.title, line.pages).second) << line.title << " counted twice on the front";
        }
    // The job worker 2 was printing ran again from its start.
    static const std::regex started(R"(\[Job (\d+)\] Started filter)");
    const std::string worker2Log = farm.Log("worker2", "error_log");
    std::map<std::string, int> starts;
    for (auto it = std::sregex_iterator(worker2Log.begin(), worker2Log.end(), started); it != std::sregex_iterator(); ++it)
        ++starts[(*it)[1]];
    EXPECT_TRUE(std::any_of(starts.begin(), starts.end(), [](const auto& job) { return job.second > 1; }))
        << "no job of worker 2 was interrupted";
    for (const auto& [title, lines] : printed) {
        // One worker job per front job; a job printed again after the stop has a line of the
        // pages before the stop and one of those and the whole job.
        std::set<std::pair<int, int>> workerJobs;
        for (const auto& [worker, line] : lines)
            workerJobs.insert({worker, line.job});
        EXPECT_EQ(workerJobs.size(), 1u) << title << " went to more than one worker job";
        const int before = lines.size() > 1 ? lines[lines.size() - 2].second.pages : 0;
        EXPECT_EQ(lines.back().second.pages - before, kLongJobPages) << title;
        EXPECT_EQ(frontPages[title], lines.back().second.pages) << title << ": the worker's count reaches the front";
    }

    // A job no worker can take (an office file) is cancelled on the front with the reason.
    const std::string office = scratch_.File("letter");
    ASSERT_TRUE(WriteZip(office, {{"[Content_Types].xml", "<Types/>"}, {"_rels/.rels", "<Relationships/>"},
                                  {"word/document.xml", "<w:document/>"}}));
    const int refused = Submit(front, "farm", "office", office);
    // A damaged package: the worker's filter fails on it, and CUPS keeps such a job stopped there
    // until someone cancels it. Cancelled where it was sent, on the front, it is cancelled on the
    // worker too. (Cancelled on the worker instead, CUPS's backend may take it as printed.)
    // Neither job counts as printed on the front.
    auto stoppedOnWorkers = [&farm] {
        const std::string stopped = "Job stopped due to filter errors";
        return CountOf(farm.Log("worker1", "error_log"), stopped) + CountOf(farm.Log("worker2", "error_log"), stopped);
    };
    const std::size_t stoppedBefore = stoppedOnWorkers();
    const std::vector<std::filesystem::path> broken = CorpusFiles("broken");
    ASSERT_FALSE(broken.empty());
    const int damaged = Submit(front, "farm", "damaged", broken.front().string());
    ASSERT_TRUE(WaitUntil([&] { return stoppedOnWorkers() > stoppedBefore; }, std::chrono::milliseconds(100)))
        << "no worker stopped the damaged job";
    ASSERT_EQ(AtServer(front, {"/usr/bin/cancel", std::to_string(damaged)}).exitCode, 0);
    ASSERT_TRUE(farm.WaitIdle("front"));
    EXPECT_TRUE(farm.WaitIdle("worker1") && farm.WaitIdle("worker2")) << "the cancel did not reach the worker";
    const std::string log = farm.Log("front", "error_log");
    EXPECT_FALSE(CompletedJobs(log).contains(refused));
    EXPECT_FALSE(CompletedJobs(log).contains(damaged));
    EXPECT_NE(log.find("[Job " + std::to_string(refused) + "] Printer cannot print supplied content."), std::string::npos)
        << log;
}

INSTANTIATE_TEST_SUITE_P(Fronts, ScaleOutTest, ::testing::Values("plain", "typed"));

// Four jobs at once on one worker (four queues) give what each gives alone: every job has
// temporary files of its own and leaves none behind.
TEST_F(ScaleOutTest, FourJobsAtOnceOnOneServerPrintWhatEachPrintsAlone)
{
    CFarm farm(scratch_.File("farm"));
    std::string error;
    ASSERT_TRUE(farm.Start({"--workers", "1", "--queues", "4"}, &error)) << error;
    const std::string worker = farm.Server("worker1");
    // A long job first, so that the others start while it runs.
    const std::string longJob = scratch_.File("long.xps");
    ASSERT_EQ(RunProcess({kXpsGen, "-o", longJob, "--pages", "600", "--no-image"}).exitCode, 0);
    std::filesystem::permissions(longJob, std::filesystem::perms::others_read, std::filesystem::perm_options::add);
    const std::string corpus = CorpusDir() + "/xps/";
    const std::vector<std::string> jobs{longJob, corpus + kJob, corpus + "groupdocs-conversion-sample.oxps",
                                        corpus + "pdfsharp-xps-Culture.xps"};
    std::vector<std::string> alone;
    for (const std::string& job : jobs) {
        Submit(worker, "xps1", "alone", job);
        ASSERT_TRUE(farm.WaitIdle("worker1")) << farm.Log("worker1", "error_log");
        alone.push_back(DeviceData(farm.Path("worker1") + "/out/xps1.prn"));
        ASSERT_NE(alone.back().find("XpsSetPageDevice"), std::string::npos) << job << " printed nothing";
    }
    const std::size_t logStart = farm.Log("worker1", "error_log").size();
    // Held until all four are queued, the jobs start together however fast the first one prints.
    std::vector<std::string> queues;
    for (std::size_t i = 0; i < jobs.size(); ++i)
        queues.push_back("xps" + std::to_string(i + 1));
    std::vector<std::string> disable{"/usr/sbin/cupsdisable"}, enable{"/usr/sbin/cupsenable"};
    disable.insert(disable.end(), queues.begin(), queues.end());
    enable.insert(enable.end(), queues.begin(), queues.end());
    ASSERT_EQ(AtServer(worker, disable).exitCode, 0);
    for (std::size_t i = 0; i < jobs.size(); ++i)
        Submit(worker, queues[i], "together", jobs[i]);
    ASSERT_EQ(AtServer(worker, enable).exitCode, 0);
    ASSERT_TRUE(farm.WaitIdle("worker1")) << farm.Log("worker1", "error_log");
    for (std::size_t i = 0; i < jobs.size(); ++i)
        EXPECT_EQ(DeviceData(farm.Path("worker1") + "/out/" + queues[i] + ".prn"), alone[i]) << jobs[i];
    // The jobs ran at the same time: another had started before the first one ended.
    const std::string log = farm.Log("worker1", "error_log").substr(logStart);
    EXPECT_GE(CountOf(log.substr(0, log.find("Job completed.")), "Started filter"), 2u) << log;
    EXPECT_TRUE(std::filesystem::is_empty(farm.Path("worker1") + "/tmp")) << "temporary files left behind";
}

// CUPS types every package of the corpus by its content, whatever its first entries, and no
// Office Open XML file.
TEST(ScaleOutTyping, EveryCorpusPackageIsTypedByContentAndNoOfficeFile)
{
    if (const std::string why = CPrivateCupsd::Unavailable(); !why.empty())
        GTEST_SKIP() << why;
    if (!std::filesystem::exists(CorpusDir() + "/xps"))
        GTEST_SKIP() << "no corpus at " << CorpusDir();
    CScratchDirectory scratch;
    std::filesystem::permissions(scratch.Path(), std::filesystem::perms::others_exec, std::filesystem::perm_options::add);
    // Only the typing is asked: the MIME rules, no filter of ours.
    PrivateCupsdFiles files;
    files.mimeRules = {kMimeDirectory + "/xpschain.types", kMimeDirectory + "/xpschain.convs"};
    CPrivateCupsd cupsd(scratch.File("cups"), files);
    std::string error;
    ASSERT_TRUE(cupsd.Start(&error)) << error;
    // A raw queue takes every type; stopped, it keeps the jobs.
    ASSERT_EQ(cupsd.Client({"/usr/sbin/lpadmin", "-p", "types", "-E", "-v", "file:/dev/null"}).exitCode, 0);
    ASSERT_EQ(cupsd.Client({"/usr/sbin/cupsdisable", "types"}).exitCode, 0);

    std::mt19937 random(7);
    auto noise = [&random](std::size_t size) {
        std::string bytes(size, '\0');
        for (char& byte : bytes)
            byte = static_cast<char>(random());
        return bytes;
    };
    // An XPS package whose part names follow a large image, and Office Open XML packages.
    ZipEntries imageFirst = MinimalXpsPackage();
    imageFirst.insert(imageFirst.begin(), {"Resources/photo.jpg", noise(700000)});
    ZipEntries tooFar = MinimalXpsPackage();
    tooFar.insert(tooFar.begin(), {"Resources/photo.jpg", noise(1100000)});
    const std::string contentTypes = "<Types xmlns=\"http://schemas.openxmlformats.org/package/2006/content-types\"/>";
    const std::map<std::string, ZipEntries> made{
        {"image-first", imageFirst},
        {"names-past-the-first-mib", tooFar},
        {"docx", {{"[Content_Types].xml", contentTypes}, {"_rels/.rels", "<Relationships/>"}, {"docProps/core.xml", "<cp/>"},
                  {"word/document.xml", "<w:document/>"}}},
        {"xlsx", {{"[Content_Types].xml", contentTypes}, {"_rels/.rels", "<Relationships/>"},
                  {"xl/workbook.xml", "<workbook/>"}, {"xl/worksheets/sheet1.xml", "<worksheet/>"}}},
        {"pptx", {{"_rels/.rels", "<Relationships/>"}, {"[Content_Types].xml", contentTypes},
                  {"ppt/presentation.xml", "<p:presentation/>"}, {"ppt/slides/slide1.xml", "<p:sld/>"}}}};
    std::map<std::string, std::string> expected;
    for (const auto& [name, entries] : made) {
        ASSERT_TRUE(WriteZip(scratch.File(name), entries));
        expected[scratch.File(name)] = name == "image-first" ? "application/vnd.ms-xpsdocument" : "application/octet-stream";
    }
    for (const auto& package : CorpusPackages())
        expected[package.string()] = "application/vnd.ms-xpsdocument";
    for (const auto& package : CorpusFiles("broken"))
        expected[package.string()] = "application/vnd.ms-xpsdocument";

    for (const auto& [file, type] : expected) {
        const int id = Submit(std::getenv("CUPS_SERVER"), "types", "typed", file);
        const std::string log = cupsd.ErrorLog();
        std::smatch typed;
        ASSERT_TRUE(std::regex_search(log, typed, std::regex("\\[Job " + std::to_string(id) + "\\] Request file type is (\\S+)\\.")))
            << file;
        EXPECT_EQ(typed[1].str(), type) << std::filesystem::path(file).filename();
    }
}

} // namespace
