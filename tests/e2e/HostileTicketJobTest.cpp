// Tickets made by a hostile or careless user, in the job or on the command line: the job goes
// through or fails in one line that names the ticket and the reason, in little time and memory,
// with nothing left behind and nothing printed by the libraries underneath.
#include <algorithm>
#include <chrono>
#include <functional>

#include <gtest/gtest.h>

#include "tests/e2e/E2eSupport.h"
#include "tests/support/ScratchDirectory.h"
#include "tests/e2e/ZipBuilder.h"

namespace {

const char kJobTicket[] = "/Metadata/Job_PT.xml";
const char kFramework[] = "http://schemas.microsoft.com/windows/2003/08/printing/printschemaframework";

std::string TicketOf(const std::string& body, const std::string& prologue = R"(<?xml version="1.0" encoding="UTF-8"?>)")
{
    return prologue + "\n<psf:PrintTicket xmlns:psf=\"" + kFramework +
           "\" xmlns:x=\"http://example.com/x\" version=\"1\">" + body + "</psf:PrintTicket>\n";
}

// count features of a namespace no printer describes: each is kept through every merge.
std::string UnknownFeatures(int count)
{
    std::string body;
    for (int i = 0; i < count; ++i)
        body += "<psf:Feature name=\"x:UnknownFeature" + std::to_string(i) +
                "\"><psf:Option name=\"x:Opt\"/></psf:Feature>\n";
    return TicketOf(body);
}

// pages pages, the sequence carrying ticket as its job ticket.
ZipEntries JobWithTicket(const std::string& ticket, int pages = 1)
{
    ZipEntries entries = MinimalXpsPackage();
    std::string types = entries.front().second;
    types.insert(types.rfind("</Types>"),
                 R"(<Default Extension="xml" ContentType="application/vnd.ms-printing.printticket+xml"/>)");
    SetEntry(&entries, "[Content_Types].xml", types);
    std::string document = R"(<FixedDocument xmlns="http://schemas.microsoft.com/xps/2005/06">)";
    for (int i = 1; i <= pages; ++i) {
        document += "<PageContent Source=\"/Documents/1/Pages/" + std::to_string(i) + ".fpage\"/>";
        SetEntry(&entries, "Documents/1/Pages/" + std::to_string(i) + ".fpage",
                 R"(<FixedPage xmlns="http://schemas.microsoft.com/xps/2005/06" Width="816" Height="1056"><Path Data="M 96,96 L 720,96 720,960 Z" Fill="#FF3060C0"/></FixedPage>)");
    }
    SetEntry(&entries, "Documents/1/FixedDocument.fdoc", document + "</FixedDocument>");
    SetEntry(&entries, "_rels/FixedDocumentSequence.fdseq.rels",
             R"(<Relationships xmlns="http://schemas.openxmlformats.org/package/2006/relationships"><Relationship Id="T" Type="http://schemas.microsoft.com/xps/2005/06/printticket" Target="/Metadata/Job_PT.xml"/></Relationships>)");
    SetEntry(&entries, std::string(kJobTicket).substr(1), ticket);
    return entries;
}

std::string Utf16LittleEndian(const std::string& ascii)
{
    std::string bytes = "\xFF\xFE";
    for (const char c : ascii)
        bytes += std::string{c, '\0'};
    return bytes;
}

// A UTF-16 ticket whose job name holds half of a surrogate pair.
std::string LoneSurrogateTicket()
{
    std::string bytes = Utf16LittleEndian(TicketOf(R"(<psf:Property name="x:JobName"><psf:Value>A@B</psf:Value></psf:Property>)",
                                                   R"(<?xml version="1.0" encoding="UTF-16"?>)"));
    const std::size_t at = bytes.find(std::string{'@', '\0'});
    bytes.replace(at, 2, std::string{'\0', '\xD8'});
    return bytes;
}

const std::string kBillionLaughs = R"(<?xml version="1.0"?>
<!DOCTYPE lolz [
 <!ENTITY lol "lol">
 <!ENTITY lol1 "&lol;&lol;&lol;&lol;&lol;&lol;&lol;&lol;&lol;&lol;">
 <!ENTITY lol2 "&lol1;&lol1;&lol1;&lol1;&lol1;&lol1;&lol1;&lol1;&lol1;&lol1;">
 <!ENTITY lol3 "&lol2;&lol2;&lol2;&lol2;&lol2;&lol2;&lol2;&lol2;&lol2;&lol2;">
 <!ENTITY lol4 "&lol3;&lol3;&lol3;&lol3;&lol3;&lol3;&lol3;&lol3;&lol3;&lol3;">
 <!ENTITY lol5 "&lol4;&lol4;&lol4;&lol4;&lol4;&lol4;&lol4;&lol4;&lol4;&lol4;">
 <!ENTITY lol6 "&lol5;&lol5;&lol5;&lol5;&lol5;&lol5;&lol5;&lol5;&lol5;&lol5;">
 <!ENTITY lol7 "&lol6;&lol6;&lol6;&lol6;&lol6;&lol6;&lol6;&lol6;&lol6;&lol6;">
 <!ENTITY lol8 "&lol7;&lol7;&lol7;&lol7;&lol7;&lol7;&lol7;&lol7;&lol7;&lol7;">
]>
<psf:PrintTicket xmlns:psf="http://schemas.microsoft.com/windows/2003/08/printing/printschemaframework" version="1"><psf:Property name="x">&lol8;</psf:Property></psf:PrintTicket>
)";

struct HostileTicket {
    const char* name;
    std::function<std::string()> make;
    const char* reason;  // what the message says besides the ticket's name
};

void PrintTo(const HostileTicket& ticket, std::ostream* out) { *out << ticket.name; }

const HostileTicket kHostileTickets[] = {
    {"DocumentTypeDeclaration",
     [] { return TicketOf("", "<?xml version=\"1.0\"?>\n<!DOCTYPE psf:PrintTicket>"); }, "document type declaration"},
    {"ExternalEntity",
     [] {
         return TicketOf("<psf:Property name=\"x:Leak\"><psf:Value>&secret;</psf:Value></psf:Property>",
                         "<?xml version=\"1.0\"?>\n<!DOCTYPE t [<!ENTITY secret SYSTEM \"file:///etc/passwd\">]>");
     },
     "document type declaration"},
    {"BillionLaughs", [] { return kBillionLaughs; }, "document type declaration"},
    {"LoneSurrogate", LoneSurrogateTicket, "not valid in the document's encoding"},
    // 40,000 features, 3.2 MB: merged for every page, it once took minutes and most of a gigabyte.
    {"FortyThousandFeatures", [] { return UnknownFeatures(40000); }, "larger than 1 MiB"},
};

class HostileTicketJobTest : public testing::TestWithParam<HostileTicket> {};

TEST_P(HostileTicketJobTest, TheJobTicketIsNamedWithTheReason)
{
    CScratchDirectory scratch;
    ASSERT_TRUE(WriteZip(scratch.File("job.xps"), JobWithTicket(GetParam().make(), 5)));
    const ProcessResult run = RunPrint(scratch.File("job.xps"), scratch.File("out.prn"));
    EXPECT_EQ(1, run.exitCode) << run.err;
    const std::string reason = FailureReason(run, scratch.File("job.xps"));
    EXPECT_NE(std::string::npos, reason.find(kJobTicket)) << run.err;
    EXPECT_NE(std::string::npos, reason.find(GetParam().reason)) << run.err;
    EXPECT_EQ(1, std::count(run.err.begin(), run.err.end(), '\n')) << "one line, no library chatter: " << run.err;
    EXPECT_EQ(std::set<std::string>{"job.xps"}, scratch.Names());
}

TEST_P(HostileTicketJobTest, TheUserTicketIsNamedWithTheReason)
{
    CScratchDirectory scratch;
    ASSERT_TRUE(WriteZip(scratch.File("job.xps"), MinimalXpsPackage()));
    scratch.Write("user.xml", GetParam().make());
    const ProcessResult run =
        RunPrint(scratch.File("job.xps"), scratch.File("out.prn"), {"--user-ticket", scratch.File("user.xml")});
    EXPECT_EQ(2, run.exitCode) << run.err;
    const std::string reason = FailureReason(run, scratch.File("job.xps"));
    EXPECT_NE(std::string::npos, reason.find("user.xml")) << run.err;
    EXPECT_NE(std::string::npos, reason.find(GetParam().reason)) << run.err;
    EXPECT_EQ(1, std::count(run.err.begin(), run.err.end(), '\n')) << "one line, no library chatter: " << run.err;
    EXPECT_EQ((std::set<std::string>{"job.xps", "user.xml"}), scratch.Names());
}

INSTANTIATE_TEST_SUITE_P(Tickets, HostileTicketJobTest, testing::ValuesIn(kHostileTickets),
                         [](const testing::TestParamInfo<HostileTicket>& testCase) { return std::string(testCase.param.name); });

// Just inside the limit (9,000 features, 0.75 MB) the ticket is merged for every page and kept:
// the merge goes by hash lookups, so this takes about a second.
TEST(LargeTicketJobTest, ATicketWithinTheLimitGoesThroughKeepingItsFeatures)
{
    CScratchDirectory scratch;
    const std::string ticket = UnknownFeatures(9000);
    ASSERT_LT(ticket.size(), 1u << 20);
    ASSERT_TRUE(WriteZip(scratch.File("job.xps"), JobWithTicket(ticket, 5)));
    const ProcessResult run = RunPrint(scratch.File("job.xps"), scratch.File("out.xps"), {"--stop-after", "finishfilter", "-q"});
    ASSERT_EQ(0, run.exitCode) << run.err;
    const ProcessResult listed = RunProcess({"/usr/bin/unzip", "-p", scratch.File("out.xps"), "Metadata/*"});
    EXPECT_NE(std::string::npos, listed.out.find(":UnknownFeature8999\"")) << "the last feature is kept";
}

// A header asked by the job's own ticket is held to what -O header takes: a text of a million
// characters (a 184 MB page, 2.9 GB and 20 s once) is cut, with a warning, and prints at once.
TEST(LargeTicketJobTest, AHeaderOfAMillionCharactersInTheJobTicketIsCutWithAWarning)
{
    CScratchDirectory scratch;
    const std::string header =
        R"(<psf:Feature name="xc:PageHeaderFooter" xmlns:xc="http://schemas.xpschain.org/printing/2026/keywords"><psf:Option name="xc:On"/>)"
        R"(<psf:Feature name="xc:IDPrint"><psf:Option name="xc:Custom"/></psf:Feature>)"
        R"(<psf:Feature name="xc:PositionY"><psf:Option name="xc:Bottom"/></psf:Feature></psf:Feature>)"
        R"(<psf:Property name="xc:PageHeaderFooterData" xmlns:xc="http://schemas.xpschain.org/printing/2026/keywords">)"
        R"(<psf:Property name="xc:IDPrintCustomName"><psf:Value xmlns:xsi="http://www.w3.org/2001/XMLSchema-instance" xsi:type="xsd:string" xmlns:xsd="http://www.w3.org/2001/XMLSchema">)" +
        std::string(1000000, 'H') + "</psf:Value></psf:Property></psf:Property>";
    ASSERT_TRUE(WriteZip(scratch.File("job.xps"), JobWithTicket(TicketOf(header), 2)));
    const auto start = std::chrono::steady_clock::now();
    const ProcessResult run = RunPrint(scratch.File("job.xps"), scratch.File("out.xps"), {"--stop-after", "finishfilter"});
    const auto took = std::chrono::steady_clock::now() - start;
    ASSERT_EQ(0, run.exitCode) << run.err;
    EXPECT_LT(took, std::chrono::seconds(10));
    EXPECT_EQ(1u, CountOf(run.err, "the header or footer's IDPrintCustomName of 1000000 bytes is cut to its first 255 characters"))
        << "told once for the job: " << run.err;
    const PackageParts parts = ReadPackageParts(scratch.File("out.xps"), ZipCheck::kConsistent);
    for (const char* page : {"/Documents/1/Pages/1.fpage", "/Documents/1/Pages/2.fpage"})
        EXPECT_EQ(255u, CountOf(parts.at(page), "UnicodeString=\"H\"")) << "one Glyphs a character";
}

// A printer whose private settings cannot fit a device mode is refused when it is named, not
// blamed on the first page printed.
TEST(HostilePrinterTest, APrinterWithTenThousandPrivateFeaturesIsRefusedByName)
{
    CScratchDirectory scratch;
    std::string description = ReadFileText(kSourceDirectory + "/examples/printers/default.xml");
    std::string features;
    for (int i = 0; i < 10000; ++i)
        features += "<Feature name=\"xc:Setting" + std::to_string(i) + "\"><Option name=\"xc:On\"/></Feature>\n";
    description.insert(description.rfind("</PrinterDescription>"), features);
    scratch.Write("printer.xml", description);
    ASSERT_TRUE(WriteZip(scratch.File("job.xps"), MinimalXpsPackage()));

    const ProcessResult run = RunPrint(scratch.File("job.xps"), scratch.File("out.prn"), {"--printer", scratch.File("printer.xml")});
    EXPECT_EQ(2, run.exitCode) << run.err;
    const std::string reason = FailureReason(run, scratch.File("job.xps"));
    EXPECT_NE(std::string::npos, reason.find("printer.xml")) << run.err;
    EXPECT_NE(std::string::npos, reason.find("device mode")) << run.err;
    EXPECT_EQ(std::string::npos, reason.find(".fpage")) << "no page is at fault: " << run.err;
    EXPECT_EQ((std::set<std::string>{"job.xps", "printer.xml"}), scratch.Names());
}

} // namespace
