// chainbench: makes a 200-page and a 2000-page job with xpsgen (text in an embedded font, paths
// and an image on every page) and runs each through the chain as a print server would: every case
// below through all five filters into device data, plus the chain stopped after the finisher into
// a package. Each run is a child process, so that its peak memory is its own; the best of three
// runs counts. The floor is the same package read and written with no filter between.
// Prints pages per second (pages of the job read), peak memory, the ratio to the floor's time and
// how peak memory grows from 200 to 2000 pages, and whether the targets hold:
//   - every case: the 2000-page job's peak memory at most 1.5 times the 200-page job's;
//   - the chain stopped after the finisher: at most twice the floor's time;
//   - everything together, 2000 pages: at least 1000 pages per second and below 40 MB.
// Then the PDF output, plain and with everything at work, beside the peers that turn the same
// unprocessed job into PDF (xpstopdf, libgxps's own, and mutool convert):
//   - the PDF with everything at work, 2000 pages: at most 1.15 times xpstopdf's time, at least
//     1.5 times xpstopdf's pages per second and at least mutool convert's; its memory grows as
//     every case's (the peers' growth is shown, not judged).
// Then the peers on the 2000-page job in the same run (PrintPeers): cups-filters' pdftopdf doing
// 4-up two-sided on the same pages as PDF, against everything into device data and 4-up two-sided
// into a package.
// Exit status 0 when all hold. bench/chain/run [BUILD_DIR] builds and runs it.
#include <algorithm>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <fstream>
#include <iterator>
#include <set>
#include <spawn.h>
#include <sstream>
#include <string>
#include <sys/resource.h>
#include <sys/wait.h>
#include <unistd.h>
#include <vector>

#include "bench/chain/PackageCopy.h"
#include "platform/module/Module.h"

extern char** environ;

namespace {

constexpr int kRepeats = 3;
constexpr const char* kRootNamespaces =
    "xmlns:psf=\"http://schemas.microsoft.com/windows/2003/08/printing/printschemaframework\" "
    "xmlns:psk=\"http://schemas.microsoft.com/windows/2003/08/printing/printschemakeywords\" "
    "xmlns:xsi=\"http://www.w3.org/2001/XMLSchema-instance\" xmlns:xsd=\"http://www.w3.org/2001/XMLSchema\"";

const std::string kTwoSided =
    "<psf:Feature name=\"psk:JobDuplexAllDocumentsContiguously\"><psf:Option name=\"psk:TwoSidedLongEdge\"/></psf:Feature>";
const std::string kFourUp =
    "<psf:Feature name=\"psk:JobNUpAllDocumentsContiguously\"><psf:Option><psf:ScoredProperty name=\"psk:PagesPerSheet\">"
    "<psf:Value xsi:type=\"xsd:integer\">4</psf:Value></psf:ScoredProperty></psf:Option>"
    "<psf:Feature name=\"psk:PresentationDirection\"><psf:Option name=\"psk:RightBottom\"/></psf:Feature></psf:Feature>";
const std::string kBoundLeft =
    "<psf:Feature name=\"psk:JobBindAllDocuments\"><psf:Option name=\"psk:BindLeft\">"
    "<psf:ScoredProperty name=\"psk:BindingGutter\"><psf:Value xsi:type=\"xsd:integer\">5000</psf:Value>"
    "</psf:ScoredProperty></psf:Option><psf:Feature name=\"xc:BindingGutterControl\"><psf:Option name=\"xc:On\"/>"
    "</psf:Feature></psf:Feature>";
const std::string kBooklet =
    "<psf:Feature name=\"psk:JobBindAllDocuments\"><psf:Option name=\"psk:Booklet\"/></psf:Feature>"
    "<psf:Feature name=\"psk:JobDuplexAllDocumentsContiguously\"><psf:Option name=\"psk:TwoSidedShortEdge\"/></psf:Feature>";
const std::string kPoster =
    "<psf:Feature name=\"psk:PagePoster\"><psf:Option><psf:ScoredProperty name=\"psk:SheetsPerPage\">"
    "<psf:Value xsi:type=\"xsd:integer\">4</psf:Value></psf:ScoredProperty></psf:Option></psf:Feature>";
const std::string kMirrored = "<psf:Feature name=\"psk:PageMirrorImage\"><psf:Option name=\"psk:MirrorImageWidth\"/></psf:Feature>";

// A case: the job ticket's features, inline or from the shipped example tickets.
struct Case {
    const char* name;
    std::vector<std::string> features;  // inline features
    std::vector<std::string> examples;  // example ticket files whose features join them
    bool everything = false;            // the case the speed and size targets are set for
};

const std::vector<Case> kCases = {
    {"pass-through", {}, {}},
    {"two-sided", {kTwoSided}, {}},
    {"4-up two-sided", {kFourUp, kTwoSided}, {}},
    {"bound two-sided", {kBoundLeft, kTwoSided}, {}},
    {"booklet", {kBooklet}, {}},
    {"4-tile poster", {kPoster}, {}},
    {"mirrored", {kMirrored}, {}},
    {"A5, watermark, footer", {}, {"job-fit-to-a5.xml", "job-watermark-confidential.xml", "job-footer-date-time-user.xml"}},
    {"everything", {kFourUp, kTwoSided, kBoundLeft, kMirrored},
     {"job-fit-to-a5.xml", "job-watermark-confidential.xml", "job-footer-date-time-user.xml"}, true},
};

std::string ReadText(const std::string& path)
{
    std::ifstream file(path, std::ios::binary);
    std::ostringstream text;
    text << file.rdbuf();
    return text.str();
}

// The features of an example ticket (what lies inside its root) and the namespaces its root declares.
bool ExampleFeatures(const std::string& path, std::string* features, std::set<std::string>* namespaces)
{
    const std::string text = ReadText(path);
    const std::size_t root = text.find("<psf:PrintTicket");
    const std::size_t open = root == std::string::npos ? root : text.find('>', root);
    const std::size_t close = text.rfind("</psf:PrintTicket>");
    if (open == std::string::npos || close == std::string::npos || close < open) {
        std::fprintf(stderr, "chainbench: %s is not a PrintTicket\n", path.c_str());
        return false;
    }
    const std::string tag = text.substr(root, open - root);
    for (std::size_t at = tag.find("xmlns:"); at != std::string::npos; at = tag.find("xmlns:", at + 1)) {
        const std::size_t quote = tag.find('"', tag.find('"', at) + 1);
        namespaces->insert(tag.substr(at, quote + 1 - at));
    }
    features->append(text, open + 1, close - open - 1);
    return true;
}

// Writes the case's job ticket to path; false when an example cannot be read.
bool WriteJobTicket(const Case& c, const std::string& examples, const std::string& path)
{
    std::string features;
    std::set<std::string> namespaces = {"xmlns:xc=\"http://schemas.xpschain.org/printing/2026/keywords\""};
    for (const std::string& example : c.examples)
        if (!ExampleFeatures(examples + "/" + example, &features, &namespaces))
            return false;
    for (const std::string& inline_ : c.features)
        features += inline_;
    std::string root = std::string("<psf:PrintTicket ") + kRootNamespaces;
    for (const std::string& declaration : namespaces)
        if (std::string(kRootNamespaces).find(declaration) == std::string::npos)
            root += " " + declaration;
    std::ofstream(path) << root << " version=\"1\">" << features << "</psf:PrintTicket>";
    return true;
}

struct Measure {
    double seconds = 0;
    long peakKiB = 0;
};

// Runs argv as a child; its wall time and peak resident memory, or false when it failed.
bool RunMeasured(const std::vector<std::string>& argv, Measure* measure)
{
    std::vector<char*> arguments;
    for (const std::string& a : argv)
        arguments.push_back(const_cast<char*>(a.c_str()));
    arguments.push_back(nullptr);
    const auto start = std::chrono::steady_clock::now();
    pid_t pid = -1;
    if (posix_spawn(&pid, arguments[0], nullptr, nullptr, arguments.data(), environ) != 0)
        return false;
    int status = 0;
    rusage usage{};
    if (wait4(pid, &status, 0, &usage) != pid)
        return false;
    measure->seconds = std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
    measure->peakKiB = usage.ru_maxrss;
    return WIFEXITED(status) && WEXITSTATUS(status) == 0;
}

// The best of a few runs: the least time and the least peak, which is what the machine can do.
bool Best(const std::vector<std::string>& argv, Measure* best)
{
    for (int i = 0; i < kRepeats; ++i) {
        Measure m;
        if (!RunMeasured(argv, &m)) {
            std::fprintf(stderr, "chainbench: failed:");
            for (const std::string& a : argv)
                std::fprintf(stderr, " %s", a.c_str());
            std::fprintf(stderr, "\n");
            return false;
        }
        if (i == 0 || m.seconds < best->seconds)
            best->seconds = m.seconds;
        if (i == 0 || m.peakKiB < best->peakKiB)
            best->peakKiB = m.peakKiB;
    }
    return true;
}

constexpr int kPages[2] = {200, 2000};

// The peers' targets, on the 2000-page job: everything into device data at least as fast as
// pdftopdf's 4-up two-sided, 4-up two-sided into a package at least twice as fast, and everything's
// peak memory below pdftopdf's (and at most 1.5 times the 200-page job's).
constexpr const char* kPdfToPdf = "/usr/lib/cups/filter/pdftopdf";

// A command line run through the shell, which execs it: for redirections and a changed environment.
std::vector<std::string> Shell(const std::string& command) { return {"/bin/sh", "-c", "exec " + command}; }

// Prints the peers' rows and the ratios; true when their targets hold. job: the 2000-page package;
// everything: the everything case measured on both jobs.
bool PrintPeers(const std::string& work, const std::string& bin, const std::string& job, const Measure (&everything)[2])
{
    const int pages = kPages[1];
    // The same pages as PDF, made once: a work directory given again keeps it.
    const std::string pdf = work + "/job-" + std::to_string(pages) + ".pdf";
    Measure made;
    if (access(pdf.c_str(), R_OK) != 0 &&
        !RunMeasured(Shell("mutool convert -o '" + pdf + "' '" + job + "' >/dev/null 2>&1"), &made)) {
        std::fprintf(stderr, "chainbench: mutool convert could not make %s\n", pdf.c_str());
        return false;
    }
    // pdftopdf as CUPS runs it without a PPD: job id, user, title, copies, options, file.
    Measure pdftopdf;
    if (!Best(Shell("env -u PPD " + std::string(kPdfToPdf) +
                    " 1 user title 1 'number-up=4 sides=two-sided-long-edge' '" + pdf + "' >/dev/null 2>/dev/null"),
              &pdftopdf))
        return false;
    Case fourUp{"4-up two-sided", {kFourUp, kTwoSided}, {}};
    const std::string ticket = work + "/ticket-peers.xml";
    Measure package;
    if (!WriteJobTicket(fourUp, {}, ticket) ||
        !Best({bin + "/xpschain", "print", job, "-o", work + "/out-4up.xps", "--stop-after", "finishfilter", "--quiet",
               "--job-ticket", ticket},
              &package))
        return false;

    const double peer = pages / pdftopdf.seconds;
    const double all = pages / everything[1].seconds;
    const double xps = pages / package.seconds;
    std::printf("\n%-44s %9s %9s %7s\n", ("peers, " + std::to_string(pages) + " pages").c_str(), "p/s", "MiB", "ratio");
    std::printf("%-44s %9.0f %9.1f %7s\n", "pdftopdf 4-up two-sided (PDF)", peer, pdftopdf.peakKiB / 1024.0, "1.00");
    std::printf("%-44s %9.0f %9.1f %7.2f\n", "xpschain everything into device data", all,
                everything[1].peakKiB / 1024.0, all / peer);
    std::printf("%-44s %9.0f %9.1f %7.2f\n", "xpschain 4-up two-sided into XPS", xps, package.peakKiB / 1024.0, xps / peer);
    const bool speed = all >= peer;
    const bool fourUpSpeed = xps >= 2 * peer;
    const double growth = static_cast<double>(everything[1].peakKiB) / static_cast<double>(everything[0].peakKiB);
    const bool memory = growth <= 1.5 && everything[1].peakKiB < pdftopdf.peakKiB;
    std::printf("everything into device data at least 1.0 x pdftopdf: %.2f, %s\n", all / peer, speed ? "holds" : "MISSED");
    std::printf("4-up two-sided into XPS at least 2.0 x pdftopdf: %.2f, %s\n", xps / peer, fourUpSpeed ? "holds" : "MISSED");
    std::printf("everything's memory: 2000/200 pages %.2f (at most 1.50), %.1f MiB against pdftopdf's %.1f MiB: %s\n", growth,
                everything[1].peakKiB / 1024.0, pdftopdf.peakKiB / 1024.0, memory ? "holds" : "MISSED");
    return speed && fourUpSpeed && memory;
}

// One row: a case measured on both jobs, against the floor of each.
// memoryHolds: null for a peer's row, whose growth is shown but not judged.
bool PrintRow(const char* name, const Measure (&runs)[2], const Measure (&floors)[2], bool* memoryHolds)
{
    const double growth = static_cast<double>(runs[1].peakKiB) / static_cast<double>(runs[0].peakKiB);
    const bool holds = growth <= 1.5 || !memoryHolds;
    if (memoryHolds)
        *memoryHolds = *memoryHolds && holds;
    std::printf("%-24s %9.0f %9.1f %7.2f %9.0f %9.1f %7.2f %8.2f%s\n", name, kPages[0] / runs[0].seconds,
                runs[0].peakKiB / 1024.0, runs[0].seconds / floors[0].seconds, kPages[1] / runs[1].seconds,
                runs[1].peakKiB / 1024.0, runs[1].seconds / floors[1].seconds, growth, holds ? "" : "  MISSED");
    return holds;
}

} // namespace

int main(int argc, char** argv)
{
    // chainbench --floor IN OUT: the floor itself, run as a child of the benchmark.
    if (argc == 4 && std::string(argv[1]) == "--floor") {
        std::uint64_t pages = 0;
        std::string error;
        if (!CopyPackage(argv[2], argv[3], &pages, &error)) {
            std::fprintf(stderr, "chainbench: %s\n", error.c_str());
            return 1;
        }
        return 0;
    }

    const std::string self = GetModuleFileNameW(nullptr);
    const std::string bin = self.substr(0, self.rfind('/'));
    const std::string examples = bin + "/../share/xpschain/examples/tickets";
    char pattern[] = "/tmp/xpschain-bench-XXXXXX";
    const std::string work = argc > 1 ? argv[1] : (mkdtemp(pattern) ? pattern : "/tmp");

    std::string inputs[2];
    Measure floors[2];
    Measure packageRuns[2];
    for (int i = 0; i < 2; ++i) {
        const std::string pages = std::to_string(kPages[i]);
        inputs[i] = work + "/job-" + pages + ".xps";
        Measure made;
        if (!RunMeasured({bin + "/xpsgen", "-o", inputs[i], "--pages", pages}, &made) ||
            !Best({self, "--floor", inputs[i], work + "/floor-" + pages + ".xps"}, &floors[i]) ||
            !Best({bin + "/xpschain", "print", inputs[i], "-o", work + "/out-" + pages + ".xps", "--stop-after", "finishfilter",
                   "--quiet"},
                  &packageRuns[i]))
            return 2;
    }

    std::printf("%-24s %9s %9s %7s %9s %9s %7s %8s\n", "", "200 p/s", "MiB", "ratio", "2000 p/s", "MiB", "ratio", "growth");
    std::printf("%-24s %9.0f %9.1f %7s %9.0f %9.1f %7s\n", "floor (no filter)", kPages[0] / floors[0].seconds,
                floors[0].peakKiB / 1024.0, "", kPages[1] / floors[1].seconds, floors[1].peakKiB / 1024.0, "");
    bool memoryHolds = true;
    PrintRow("stopped after finisher", packageRuns, floors, &memoryHolds);
    const bool timeHolds = packageRuns[0].seconds <= 2 * floors[0].seconds && packageRuns[1].seconds <= 2 * floors[1].seconds;

    bool everythingHolds = true;
    Measure everythingRuns[2];
    for (const Case& c : kCases) {
        const std::string ticket = work + "/ticket.xml";
        if (!WriteJobTicket(c, examples, ticket))
            return 2;
        Measure runs[2];
        for (int i = 0; i < 2; ++i) {
            std::vector<std::string> command = {bin + "/xpschain", "print", inputs[i], "-o", work + "/out.prn", "--quiet"};
            if (!c.features.empty() || !c.examples.empty()) {
                command.push_back("--job-ticket");
                command.push_back(ticket);
            }
            if (!Best(command, &runs[i]))
                return 2;
        }
        PrintRow(c.name, runs, floors, &memoryHolds);
        if (c.everything) {
            everythingHolds = kPages[1] / runs[1].seconds >= 1000 && runs[1].peakKiB < 40 * 1024;
            std::copy(std::begin(runs), std::end(runs), std::begin(everythingRuns));
        }
    }
    // The PDF, and its peers on the unprocessed job; the ratio column is against xpstopdf.
    const std::string everythingTicket = work + "/everything.xml";
    for (const Case& c : kCases)
        if (c.everything && !WriteJobTicket(c, examples, everythingTicket))
            return 2;
    struct PdfCase {
        const char* name;
        std::vector<std::string> command;  // IN and OUT stand for the job and the PDF
    };
    const PdfCase pdfCases[] = {
        {"xpstopdf (no chain)", {"/usr/bin/xpstopdf", "IN", "OUT"}},
        {"mutool convert (no chain)", {"/usr/bin/mutool", "convert", "-o", "OUT", "IN"}},
        {"PDF", {bin + "/xpschain", "print", "IN", "-o", "OUT", "--quiet"}},
        {"PDF, everything", {bin + "/xpschain", "print", "IN", "-o", "OUT", "--quiet", "--job-ticket", everythingTicket}},
    };
    Measure peer[2];
    Measure mutool[2];
    bool pdfHolds = true;
    double pdfPerXpsToPdf = 0, pdfPerMutool = 0;
    std::printf("\n%-24s %9s %9s %7s %9s %9s %7s %8s\n", "", "200 p/s", "MiB", "ratio", "2000 p/s", "MiB", "ratio", "growth");
    for (const PdfCase& c : pdfCases) {
        Measure runs[2];
        for (int i = 0; i < 2; ++i) {
            std::vector<std::string> command = c.command;
            for (std::string& argument : command)
                argument = argument == "IN" ? inputs[i] : argument == "OUT" ? work + "/out.pdf" : argument;
            if (!Best(command, &runs[i]))
                return 2;
        }
        if (&c == &pdfCases[0])
            std::copy(std::begin(runs), std::end(runs), std::begin(peer));
        if (&c == &pdfCases[1])
            std::copy(std::begin(runs), std::end(runs), std::begin(mutool));
        const bool isPeer = &c == &pdfCases[0] || &c == &pdfCases[1];
        PrintRow(c.name, runs, peer, isPeer ? nullptr : &memoryHolds);
        if (&c == &pdfCases[3]) {
            pdfHolds = runs[1].seconds <= 1.15 * peer[1].seconds;
            pdfPerXpsToPdf = peer[1].seconds / runs[1].seconds;
            pdfPerMutool = mutool[1].seconds / runs[1].seconds;
        }
    }
    std::printf("\nratio: time against the floor's (PDF rows: against xpstopdf's); growth: peak memory of 2000 pages / 200 pages (target at most 1.50)\n");
    std::printf("peak memory growth at most 1.50 in every case: %s\n", memoryHolds ? "holds" : "MISSED");
    std::printf("stopped after the finisher, at most twice the floor's time: %s\n", timeHolds ? "holds" : "MISSED");
    std::printf("everything, 2000 pages: at least 1000 pages/s and below 40 MB: %s\n", everythingHolds ? "holds" : "MISSED");
    std::printf("PDF with everything, 2000 pages: at most 1.15 times xpstopdf's time: %s\n", pdfHolds ? "holds" : "MISSED");
    const bool pdfPeersHold = pdfPerXpsToPdf >= 1.5 && pdfPerMutool >= 1.0;
    std::printf("PDF with everything, 2000 pages: %.2f x xpstopdf's pages/s (at least 1.5), %.2f x mutool convert's (at least 1.0): %s\n",
                pdfPerXpsToPdf, pdfPerMutool, pdfPeersHold ? "holds" : "MISSED");
    const bool peersHold = PrintPeers(work, bin, inputs[1], everythingRuns);
    return memoryHolds && timeHolds && everythingHolds && pdfHolds && pdfPeersHold && peersHold ? 0 : 1;
}
