// CUPS queues printing XPS jobs through xpschain: one private scheduler for the suite with the
// xpschain filters, their MIME rules and the system's own filters (cups-filters, pstops,
// Ghostscript). A queue on xpschain's PPD gets the device data; a generic PostScript printer and
// cups-filters' Generic PDF Printer get the chain's page-managed PDF, carried on by CUPS's
// filters. Jobs are printed with lp as a user would, and what the queue's file receives is read
// back with tools made elsewhere (gs, pdfinfo, qpdf).
#include <algorithm>
#include <chrono>
#include <regex>
#include <thread>

#include <gtest/gtest.h>

#include "tests/e2e/E2eSupport.h"
#include "tests/e2e/PnmImage.h"
#include "tests/e2e/PrivateCupsd.h"
#include "tests/support/ScratchDirectory.h"

namespace {

const std::string kPpdDirectory = XPSCHAIN_PPD_DIR;
const std::string kMimeDirectory = XPSCHAIN_CUPS_MIME_DIR;
const std::string kGenericPdfPpd = "/usr/share/ppd/cupsfilters/Generic-PDF_Printer-PDF.ppd";
// The one-document corpus job of 38 pages.
constexpr char kCupsJob[] = "pdfsharp-xps-outline.xps";
constexpr int kCupsJobPages = 38;
// How long a job may take in the queue; a sanitizer build is slow.
constexpr auto kJobLimit = std::chrono::seconds(180);

// A PostScript printer as the PPD of any PostScript driver gives it: A4 and Letter with their
// printable areas, two-sided printing, two trays. No filter lines: CUPS sends it PostScript.
constexpr char kGenericPostScriptPpd[] = R"ppd(*PPD-Adobe: "4.3"
*FormatVersion: "4.3"
*FileVersion: "1.0"
*LanguageVersion: English
*LanguageEncoding: ISOLatin1
*PCFileName: "GENERIC.PPD"
*Manufacturer: "Generic"
*Product: "(PostScript Printer)"
*ModelName: "Generic PostScript Printer"
*ShortNickName: "Generic PostScript Printer"
*NickName: "Generic PostScript Printer"
*PSVersion: "(3010.000) 0"
*LanguageLevel: "3"
*ColorDevice: True
*DefaultColorSpace: RGB
*FileSystem: False
*Throughput: "1"
*LandscapeOrientation: Plus90
*TTRasterizer: Type42
*OpenUI *PageSize/Media Size: PickOne
*OrderDependency: 10 AnySetup *PageSize
*DefaultPageSize: A4
*PageSize Letter/US Letter: "<</PageSize[612 792]/ImagingBBox null>>setpagedevice"
*PageSize A4/A4: "<</PageSize[595 842]/ImagingBBox null>>setpagedevice"
*CloseUI: *PageSize
*OpenUI *PageRegion/Media Region: PickOne
*OrderDependency: 10 AnySetup *PageRegion
*DefaultPageRegion: A4
*PageRegion Letter/US Letter: "<</PageSize[612 792]/ImagingBBox null>>setpagedevice"
*PageRegion A4/A4: "<</PageSize[595 842]/ImagingBBox null>>setpagedevice"
*CloseUI: *PageRegion
*DefaultImageableArea: A4
*ImageableArea Letter/US Letter: "18 36 594 756"
*ImageableArea A4/A4: "18 36 577 806"
*DefaultPaperDimension: A4
*PaperDimension Letter/US Letter: "612 792"
*PaperDimension A4/A4: "595 842"
*OpenUI *Duplex/Two-Sided Printing: PickOne
*OrderDependency: 20 AnySetup *Duplex
*DefaultDuplex: None
*Duplex None/Off: "<</Duplex false>>setpagedevice"
*Duplex DuplexNoTumble/Long Edge: "<</Duplex true/Tumble false>>setpagedevice"
*Duplex DuplexTumble/Short Edge: "<</Duplex true/Tumble true>>setpagedevice"
*CloseUI: *Duplex
*OpenUI *InputSlot/Media Source: PickOne
*OrderDependency: 30 AnySetup *InputSlot
*DefaultInputSlot: Tray1
*InputSlot Tray1/Tray 1: "<</MediaPosition 0>>setpagedevice"
*InputSlot Tray2/Tray 2: "<</MediaPosition 1>>setpagedevice"
*CloseUI: *InputSlot
*DefaultFont: Courier
*Font Courier: Standard "(001.004)" Standard ROM
)ppd";

// The values of one key of the converter's DevModeSet lines.
std::vector<std::string> DevModeValues(const std::string& log, const std::string& key)
{
    std::vector<std::string> values;
    const std::regex line("\\{\"call\":\"DevModeSet\"[^\\n]*\"" + key + "\":([^,}]*)");
    for (auto it = std::sregex_iterator(log.begin(), log.end(), line); it != std::sregex_iterator(); ++it)
        values.push_back((*it)[1]);
    return values;
}

// The pages of a PostScript file as its structure comments count them: the "%%Page:" lines, which
// must agree with the trailer's "%%Pages: N"; -1 when they do not.
int PostScriptPages(const std::string& path)
{
    const std::string text = ReadFileText(path);
    const int pages = static_cast<int>(CountOf(text, "\n%%Page: "));
    const std::size_t trailer = text.rfind("\n%%Pages: ");
    return trailer != std::string::npos && std::atoi(text.c_str() + trailer + 10) == pages ? pages : -1;
}

// The share of a region of a picture that is not white: how much is drawn there.
double Ink(const PnmImage& image, int x0, int x1)
{
    long inked = 0, all = 0;
    for (int y = 0; y < image.height; ++y)
        for (int x = x0; x < x1; ++x, ++all)
            inked += image.Grey(x, y) < 200;
    return all ? static_cast<double>(inked) / static_cast<double>(all) : 0;
}

struct JobEnd {
    bool ended = false;
    bool completed = false;
    std::string log;  // the scheduler's lines of the job
};

class CupsQueueTest : public ::testing::Test {
protected:
    static void SetUpTestSuite()
    {
        if (!CPrivateCupsd::Unavailable().empty())
            return;
        scratch_ = new CScratchDirectory;
        // The scheduler runs the filters as its own unprivileged user, who must reach its folder.
        std::filesystem::permissions(scratch_->Path(), std::filesystem::perms::others_exec | std::filesystem::perms::group_exec,
                                     std::filesystem::perm_options::add);
        PrivateCupsdFiles files;
        files.tree = XPSCHAIN_BUILD_TREE;
        for (std::string folders = XPSCHAIN_CUPS_TREE_FOLDERS; !folders.empty();) {
            const std::size_t colon = folders.find(':');
            files.mirrored.push_back(folders.substr(0, colon));
            folders = colon == std::string::npos ? std::string() : folders.substr(colon + 1);
        }
        files.filters = {{"xpschain", XPSCHAIN_CUPS_FILTER_IN_TREE}, {"xpschaintopdf", XPSCHAIN_CUPS_FILTER_IN_TREE}};
        files.mimeRules = {kMimeDirectory + "/xpschain.types", kMimeDirectory + "/xpschain.convs"};
        cupsd_ = new CPrivateCupsd(scratch_->File("cups"), files);
        if (!cupsd_->Start(&startError_))
            return;
        scratch_->Write("generic-ps.ppd", kGenericPostScriptPpd);
        const std::vector<std::pair<std::string, std::string>> queues = {
            {"xq", kPpdDirectory + "/xpschain-default.ppd"},
            {"xqd", kPpdDirectory + "/xpschain-default.ppd"},
            {"ps", scratch_->File("generic-ps.ppd")},
            {"pdf", kGenericPdfPpd},
        };
        for (const auto& [name, ppd] : queues) {
            if (!std::filesystem::exists(ppd))
                continue;
            // A failed job is ended, so that it does not hold the queue (docs/cups.md).
            const ProcessResult added =
                cupsd_->Client({"/usr/sbin/lpadmin", "-p", name, "-E", "-v", "file:" + scratch_->File("cups/" + name + ".out"),
                                "-P", ppd, "-o", "printer-error-policy=abort-job"});
            if (added.exitCode != 0)
                startError_ += "lpadmin " + name + ": " + added.err;
        }
        // A queue whose administrator made long-edge two-sided printing the default.
        cupsd_->Client({"/usr/sbin/lpadmin", "-p", "xqd", "-o", "Duplex-default=DuplexNoTumble"});
    }

    static void TearDownTestSuite()
    {
        delete cupsd_;
        cupsd_ = nullptr;
        delete scratch_;
        scratch_ = nullptr;
    }

    void SetUp() override
    {
        if (const std::string why = CPrivateCupsd::Unavailable(); !why.empty())
            GTEST_SKIP() << why;
        ASSERT_TRUE(startError_.empty()) << startError_;
    }

    static std::string Device(const std::string& queue) { return scratch_->File("cups/" + queue + ".out"); }

    // Prints a job with lp; the job id, 0 when lp refused it.
    int Print(const std::string& queue, const std::string& job, const std::vector<std::string>& options)
    {
        std::filesystem::remove(Device(queue));
        std::vector<std::string> argv{"/usr/bin/lp", "-d", queue};
        for (const std::string& option : options) {
            argv.push_back(option.rfind("-", 0) == 0 ? option : "-o");
            if (option.rfind("-", 0) != 0)
                argv.push_back(option);
        }
        argv.push_back(job);
        const ProcessResult printed = cupsd_->Client(argv);
        std::smatch id;
        if (printed.exitCode != 0 || !std::regex_search(printed.out, id, std::regex(queue + "-([0-9]+)"))) {
            ADD_FAILURE() << "lp failed: " << printed.out << printed.err;
            return 0;
        }
        return std::stoi(id[1]);
    }

    // Waits until the scheduler ended the job (bounded): completed, or aborted by a filter's failure.
    JobEnd WaitForEnd(int id)
    {
        JobEnd end;
        const std::string lead = "[Job " + std::to_string(id) + "] ";
        const auto deadline = std::chrono::steady_clock::now() + kJobLimit;
        while (!end.ended && std::chrono::steady_clock::now() < deadline) {
            std::this_thread::sleep_for(std::chrono::milliseconds(200));
            end.log.clear();
            const std::string log = cupsd_->ErrorLog();
            for (std::size_t at = log.find(lead); at != std::string::npos; at = log.find(lead, at + 1))
                end.log += log.substr(at + lead.size(), log.find('\n', at) - at - lead.size()) + "\n";
            end.completed = end.log.find("\nJob completed.") != std::string::npos;
            end.ended = end.completed || end.log.find("\nJob aborted") != std::string::npos ||
                        end.log.find("\nJob stopped") != std::string::npos;
        }
        // The scheduler writes the job's output file before it logs the end; give it a moment to close.
        std::this_thread::sleep_for(std::chrono::milliseconds(200));
        return end;
    }

    // The job's state message as lpstat shows it.
    std::string JobStatus(const std::string& queue, int id)
    {
        const std::string listing = cupsd_->Client({"/usr/bin/lpstat", "-l", "-W", "all", "-o", queue}).out;
        const std::size_t at = listing.find(queue + "-" + std::to_string(id) + " ");
        if (at == std::string::npos)
            return {};
        const std::size_t status = listing.find("Status: ", at);
        return status == std::string::npos ? std::string() : listing.substr(status + 8, listing.find('\n', status) - status - 8);
    }

    static CScratchDirectory* scratch_;
    static CPrivateCupsd* cupsd_;
    static std::string startError_;
};

CScratchDirectory* CupsQueueTest::scratch_ = nullptr;
CPrivateCupsd* CupsQueueTest::cupsd_ = nullptr;
std::string CupsQueueTest::startError_;

TEST_F(CupsQueueTest, NumberUpAndSidesReachTheConverter)
{
    const int id = Print("xq", CorpusDir() + "/xps/" + kCupsJob, {"number-up=4", "sides=two-sided-long-edge"});
    ASSERT_GT(id, 0);
    const JobEnd end = WaitForEnd(id);
    ASSERT_TRUE(end.ended) << "the job did not end in time:\n" << end.log;
    ASSERT_TRUE(end.completed) << end.log;

    const std::string log = ReadFileText(Device("xq"));
    const int sheets = (kCupsJobPages + 3) / 4;
    EXPECT_EQ(CountOf(log, "{\"call\":\"XpsSetPageDevice\""), static_cast<std::size_t>(sheets)) << log.substr(0, 2000);
    const std::vector<std::string> duplex = DevModeValues(log, "duplex");
    ASSERT_EQ(duplex.size(), static_cast<std::size_t>(sheets));
    for (const std::string& value : duplex)
        EXPECT_EQ(value, "2") << "every sheet side is printed two-sided on the long edge";
    // The spooler view holds the CUPS job: its id and title reach the converter's job record.
    EXPECT_NE(log.find("\"jobId\":" + std::to_string(id)), std::string::npos);
    EXPECT_NE(log.find("\"document\":\"" + std::string(kCupsJob) + "\""), std::string::npos);
    // CUPS counted the pages the filter reported.
    EXPECT_NE(ReadFileText(scratch_->File("cups/log/page_log")).find(" " + std::to_string(sheets) + " "), std::string::npos);
}

TEST_F(CupsQueueTest, ABookletWinsOverTheQueuesDefaultDuplex)
{
    const int id = Print("xqd", CorpusDir() + "/xps/pdfsharp-xps-Chinese.xps", {"booklet=on"});
    ASSERT_GT(id, 0);
    const JobEnd end = WaitForEnd(id);
    ASSERT_TRUE(end.completed) << end.log;
    // 5 pages fill a booklet of 8 sides, each printed two-sided on the short edge.
    const std::vector<std::string> duplex = DevModeValues(ReadFileText(Device("xqd")), "duplex");
    ASSERT_EQ(duplex.size(), 8u) << end.log;
    for (const std::string& value : duplex)
        EXPECT_EQ(value, "3") << "short edge";

    // The queue's default still holds for a job that asks for nothing else.
    const int plain = Print("xqd", CorpusDir() + "/xps/pdfsharp-xps-Chinese.xps", {});
    ASSERT_TRUE(WaitForEnd(plain).completed);
    for (const std::string& value : DevModeValues(ReadFileText(Device("xqd")), "duplex"))
        EXPECT_EQ(value, "2") << "long edge";
}

TEST_F(CupsQueueTest, ABrokenPackageFailsItsJobAndNotTheQueue)
{
    const std::vector<std::filesystem::path> broken = CorpusFiles("broken");
    ASSERT_FALSE(broken.empty());
    for (const char* queue : {"xq", "ps"}) {
        const int id = Print(queue, broken.front().string(), {});
        ASSERT_GT(id, 0);
        const JobEnd end = WaitForEnd(id);
        ASSERT_TRUE(end.ended) << end.log;
        EXPECT_FALSE(end.completed) << "a broken package must not count as printed";
        // The message (an ERROR: line of the filter) leads with the job, then what is wrong with it.
        const std::string said = "\n" + broken.front().filename().string() + ": is not a readable ZIP package";
        EXPECT_NE(end.log.find(said), std::string::npos) << end.log;
        EXPECT_EQ(JobStatus(queue, id).rfind(broken.front().filename().string() + ": is not", 0), 0u) << JobStatus(queue, id);
        // The queue goes on with the next job.
        const std::string state = cupsd_->Client({"/usr/bin/lpstat", "-p", queue}).out;
        EXPECT_NE(state.find("enabled"), std::string::npos) << state;
    }
}

TEST_F(CupsQueueTest, APostScriptPrinterGetsTheLaidOutSheetsOnce)
{
    const std::string job = CorpusDir() + "/xps/" + kCupsJob;
    struct Case {
        std::vector<std::string> options;
        int pages;              // PostScript pages the printer gets
        const char* duplex;     // the PPD's Duplex code CUPS's filters put in
    };
    const Case cases[] = {
        // 38 pages four a side: 10 sheet sides, number-up not applied again by pstops.
        {{"number-up=4", "sides=two-sided-long-edge"}, 10, "<</Duplex true/Tumble false>>setpagedevice"},
        // A booklet of 40 pages (38 and two blank): 10 sheets folded, 20 sides, two pages a side.
        {{"booklet=on", "sides=two-sided-short-edge"}, 20, "<</Duplex true/Tumble true>>setpagedevice"},
        // Collated copies are made by pstops from the PDF's NumCopies line, the whole job twice.
        {{"-n2", "collate=true"}, 2 * kCupsJobPages, "<</Duplex false>>setpagedevice"},
        // Sheet sides 2 and 3 of the 2-up job, chosen once by the chain: pages 3 to 6 on two sides.
        {{"number-up=2", "page-ranges=2-3"}, 2, "<</Duplex false>>setpagedevice"},
    };
    for (const Case& c : cases) {
        const int id = Print("ps", job, c.options);
        ASSERT_GT(id, 0);
        const JobEnd end = WaitForEnd(id);
        ASSERT_TRUE(end.completed) << end.log;
        EXPECT_NE(end.log.find("xpschaintopdf (application/vnd.ms-xpsdocument to application/vnd.cups-pdf"), std::string::npos)
            << end.log;
        const std::string postscript = ReadFileText(Device("ps"));
        EXPECT_EQ(PostScriptPages(Device("ps")), c.pages) << c.options.front();
        EXPECT_EQ(CountOf(postscript, c.duplex), 1u) << c.options.front();
        if (c.pages == 20) {
            // The first sheet's front: the blank last page of the booklet on the left, page 1 on the right.
            const std::string picture = scratch_->File("booklet.ppm");
            ASSERT_EQ(RunProcess({"/usr/bin/gs", "-q", "-dSAFER", "-dBATCH", "-dNOPAUSE", "-sDEVICE=pgmraw", "-r30", "-dFirstPage=1",
                                  "-dLastPage=1", "-o", picture, Device("ps")})
                          .exitCode,
                      0);
            PnmImage front;
            ASSERT_TRUE(ReadPnm(picture, &front));
            ASSERT_GT(front.width, front.height) << "a booklet sheet lies in landscape";
            EXPECT_LT(Ink(front, 0, front.width / 2), 0.001);
            EXPECT_GT(Ink(front, front.width / 2, front.width), 0.01);
        }
    }
}

TEST_F(CupsQueueTest, ABookletOnAOneSidedQueueSaysSoInTheJobsState)
{
    const int id = Print("ps", CorpusDir() + "/xps/pdfsharp-xps-Chinese.xps", {"booklet=on"});
    ASSERT_GT(id, 0);
    ASSERT_TRUE(WaitForEnd(id).completed);
    EXPECT_EQ(JobStatus("ps", id).rfind("booklet: the printer is set to print one-sided; a folded booklet needs "
                                        "sides=two-sided-short-edge",
                                        0),
              0u)
        << JobStatus("ps", id);
}

TEST_F(CupsQueueTest, AGenericPdfPrinterGetsThePageManagedPdf)
{
    if (!std::filesystem::exists(kGenericPdfPpd))
        GTEST_SKIP() << kGenericPdfPpd << " is not installed (cups-filters)";
    const int id = Print("pdf", CorpusDir() + "/xps/" + kCupsJob, {"number-up=4", "sides=two-sided-long-edge"});
    ASSERT_GT(id, 0);
    const JobEnd end = WaitForEnd(id);
    ASSERT_TRUE(end.completed) << end.log;
    // The printer's job control around the PDF, as pdftopdf writes it: two-sided on the long edge.
    const std::string device = ReadFileText(Device("pdf"));
    const std::size_t start = device.find("%PDF-"), last = device.rfind("%%EOF");
    ASSERT_NE(start, std::string::npos);
    ASSERT_NE(last, std::string::npos);
    const std::string control = device.substr(0, start);
    EXPECT_EQ(control.rfind("\x1b%-12345X@PJL", 0), 0u) << control;
    EXPECT_NE(control.find("@PJL SET DUPLEX=ON"), std::string::npos) << control;
    EXPECT_NE(control.find("@PJL SET BINDING=LONGEDGE"), std::string::npos) << control;
    EXPECT_NE(control.find("@PJL ENTER LANGUAGE = PDF"), std::string::npos) << control;
    EXPECT_NE(device.find("@PJL EOJ", last), std::string::npos);
    const std::string pdf = scratch_->File("pdf-printer.pdf");
    scratch_->Write("pdf-printer.pdf", device.substr(start, device.find('\n', last) + 1 - start));
    const ProcessResult info = RunProcess({"/usr/bin/pdfinfo", pdf});
    EXPECT_NE(info.out.find("Pages:           10\n"), std::string::npos) << info.out << info.err;
    EXPECT_EQ(RunProcess({"/usr/bin/qpdf", "--check", pdf}).exitCode, 0);
    const std::string head = ReadFileText(pdf).substr(0, 200);
    EXPECT_NE(head.find("%%PDFTOPDFNumCopies : 1\n"), std::string::npos) << head;
    EXPECT_NE(head.find("%%PDFTOPDFCollate : false\n"), std::string::npos) << head;
}

// Each page's markup as the converter was fed it, in the order it came.
std::vector<std::string> PageMarkups(const std::string& log)
{
    std::vector<std::string> pages;
    const std::string start = "{\"call\":\"XPSStartElem\",\"name\":\"FixedPage\"}", end = "{\"call\":\"XPSEndElem\",\"name\":\"FixedPage\"}";
    for (std::size_t at = log.find(start); at != std::string::npos; at = log.find(start, at + 1))
        pages.push_back(log.substr(at, log.find(end, at) - at));
    return pages;
}

TEST_F(CupsQueueTest, PageRangesReverseOrderCopiesAndACustomSizeReachTheDevice)
{
    // Eleven pages without tickets of their own, which would name their paper.
    const std::string job = CorpusDir() + "/xps/aspose-page-net-input2.xps";
    const int id = Print("xq", job, {"page-ranges=2-4", "outputorder=reverse", "media=Custom.100x150mm", "copies=3"});
    ASSERT_GT(id, 0);
    const JobEnd end = WaitForEnd(id);
    ASSERT_TRUE(end.completed) << end.log;

    // The same pages printed in order by xpschain itself, last first.
    const std::string direct = scratch_->File("direct.prn");
    const ProcessResult run = RunPrint(job, direct, {"--quiet", "-O", "page-ranges=2-4", "-O", "media=Custom.100x150mm"});
    ASSERT_EQ(run.exitCode, 0) << run.err;
    std::vector<std::string> expected = PageMarkups(ReadFileText(direct));
    ASSERT_EQ(expected.size(), 3u);
    std::reverse(expected.begin(), expected.end());
    const std::string log = ReadFileText(Device("xq"));
    EXPECT_TRUE(PageMarkups(log) == expected) << "the queue's device data holds sides 4, 3, 2";
    EXPECT_EQ(DevModeValues(log, "copies"), std::vector<std::string>(3, "3"));
    // CUPS hands the custom size on in whole points: 283 by 425, 99.8 by 149.9 mm.
    for (const auto& [key, tenths] : {std::pair<std::string, int>{"paperWidth", 1000}, {"paperLength", 1500}}) {
        const std::vector<std::string> values = DevModeValues(log, key);
        ASSERT_EQ(values.size(), 3u);
        for (const std::string& value : values)
            EXPECT_NEAR(std::stoi(value), tenths, 3) << key;
    }
}

} // namespace
