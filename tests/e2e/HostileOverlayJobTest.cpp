// Jobs whose pages, options or user name a careless or hostile producer made, printed with the
// features that rewrite pages (watermark, footer, fit, N-up, gutter, mirroring): the job prints
// into well-formed pages without a number that is not finite, or fails at once in one line that
// names the job's own page or the option and says why.
#include <algorithm>
#include <chrono>

#include <gtest/gtest.h>

#include "tests/e2e/E2eSupport.h"
#include "tests/support/ScratchDirectory.h"
#include "tests/e2e/ZipBuilder.h"

namespace {

const char kPage[] = "/Documents/1/Pages/1.fpage";

std::string FixedPage(const std::string& attributes, const std::string& content)
{
    return R"(<FixedPage xmlns="http://schemas.microsoft.com/xps/2005/06" )" + attributes + ">" + content + "</FixedPage>";
}

const std::string kPath = R"(<Path Data="M 96,96 L 720,96 720,960 96,960 Z" Fill="#FF3060C0"/>)";

// A page of canvases nested levels deep around a path.
std::string Nested(int levels)
{
    std::string content;
    for (int i = 0; i < levels; ++i)
        content += "<Canvas>";
    content += kPath;
    for (int i = 0; i < levels; ++i)
        content += "</Canvas>";
    return FixedPage(R"(Width="816" Height="1056")", content);
}

struct HostilePage {
    const char* name;
    std::string page;
    std::vector<std::string> options;
    // Empty: the job prints; else what its one line of failure says besides the job's page.
    std::string failure;
    // For a job that prints: what must stand in its page.
    std::string present;
    // Whether the package written prints again as a job of its own (its tickets ask for the same
    // features again).
    bool printsAgain = true;
};

void PrintTo(const HostilePage& row, std::ostream* out) { *out << row.name; }

const HostilePage kHostilePages[] = {
    // A size read as every filter reads numbers: a blank or a "+" is no reason for a blank page.
    {"SizeWithAPlusAndAGutter", FixedPage(R"(Width="+816" Height="1056")", kPath), {"-O", "gutter=10mm"}, "",
     "L 816.00,0 L 816.00,1056.00"},
    {"SizeInBlanksAndAGutter", FixedPage(R"(Width=" 816 " Height="1056")", kPath), {"-O", "gutter=10mm"}, "",
     "L 816.00,0 L 816.00,1056.00"},
    {"SizeNotANumberAndAGutter", FixedPage(R"(Width="nan" Height="1056")", kPath), {"-O", "gutter=10mm"},
     "no usable Width and Height", ""},
    {"SizeInfiniteAndAGutter", FixedPage(R"(Width="inf" Height="1056")", kPath), {"-O", "gutter=10mm"},
     "no usable Width and Height", ""},
    // A page past the largest float keeps its watermark out rather than write "inf".
    {"PageOf3e38WithAWatermark", FixedPage(R"(Width="3e38" Height="1056")", kPath), {"-O", "watermark=DRAFT"}, "", ""},
    // The layout filter says why it cannot place a page, not only "invalid data".
    {"ImageLeavingThePackageInNUp",
     FixedPage(R"(Width="816" Height="1056")",
               R"(<Path Data="M 0,0 L 10,0 10,10 Z"><Path.Fill><ImageBrush ImageSource="../../../../outside.png" Viewbox="0,0,1,1" Viewport="0,0,1,1"/></Path.Fill></Path>)"),
     {"-O", "number-up=2"}, "outside.png", ""},
    // A page of mirroring or finishing of no size is refused as the preparation filter refuses it.
    {"MirroredPageOfNoWidth", FixedPage(R"(Width="0" Height="1056")", kPath), {"-O", "mirror=true"},
     "no usable Width and Height", ""},
    // A page written with a prefix gets its watermark.
    {"PrefixedPageWithAWatermark",
     R"(<x:FixedPage xmlns:x="http://schemas.microsoft.com/xps/2005/06" Width="816" Height="1056"><x:Path Data="M 96,96 L 720,96 720,960 Z" Fill="#FF3060C0"/></x:FixedPage>)",
     {"-O", "watermark=DRAFT"}, "", "UnicodeString=\"DRAFT\""},
    // Nested as deep as a page may be rewritten (244 levels with its FixedPage and Path), it prints
    // with every wrapper; deeper, it is refused by its own name.
    {"NestedAsDeepAsAWrappedPageMayBeWithEveryWrapper", Nested(242),
     {"-O", "watermark=DRAFT", "-O", "footer=hello", "-O", "number-up=2", "-O", "gutter=10mm", "-O", "mirror=true"}, "", "",
     // Its composed page, as a job's page, is too deep for the same features again.
     false},
    {"Nested254WithAWatermark", Nested(254), {"-O", "watermark=DRAFT"}, "nested deeper than", ""},
    {"Nested254InNUp", Nested(254), {"-O", "number-up=2"}, "nested deeper than", ""},
    {"Nested254Mirrored", Nested(254), {"-O", "mirror=true"}, "nested deeper than", ""},
    {"Nested254WithAGutter", Nested(254), {"-O", "gutter=10mm"}, "nested deeper than", ""},
    {"Nested254AsABooklet", Nested(254), {"-O", "booklet=on"}, "nested deeper than", ""},
    {"Nested254AsAPoster", Nested(254), {"-O", "poster=4"}, "nested deeper than", ""},
    // Markup compatibility declarations stay with what they govern when pages are composed.
    {"IgnorableElementsInNUp",
     FixedPage(R"(xmlns:mc="http://schemas.openxmlformats.org/markup-compatibility/2006" xmlns:v="http://example.com/v" mc:Ignorable="v" Width="816" Height="1056")",
               "<v:Thing/>" + kPath),
     {"-O", "number-up=2"}, "", "mc:Ignorable=\"v\""},
};

// The pages a job wrote (its fixed pages, by content type or name).
std::vector<std::string> PagesOf(const PackageParts& parts)
{
    std::vector<std::string> pages;
    for (const auto& [name, content] : parts)
        if (content.find("FixedPage") != std::string::npos && content.find("<FixedDocument") == std::string::npos &&
            content.find("<FixedDocumentSequence") == std::string::npos && !name.ends_with(".rels") &&
            content.find("PrintTicket") == std::string::npos)
            pages.push_back(content);
    return pages;
}

class HostileOverlayJobTest : public testing::TestWithParam<HostilePage> {};

TEST_P(HostileOverlayJobTest, PrintsSoundPagesOrNamesThePageAndTheReason)
{
    CScratchDirectory scratch;
    ZipEntries entries = MinimalXpsPackage();
    SetEntry(&entries, std::string(kPage).substr(1), GetParam().page);
    ASSERT_TRUE(WriteZip(scratch.File("job.xps"), entries));
    std::vector<std::string> arguments = {"--stop-after", "finishfilter"};
    arguments.insert(arguments.end(), GetParam().options.begin(), GetParam().options.end());
    const ProcessResult run = RunPrint(scratch.File("job.xps"), scratch.File("out.xps"), arguments);
    if (!GetParam().failure.empty()) {
        EXPECT_EQ(1, run.exitCode) << run.err;
        const std::string reason = FailureReason(run, scratch.File("job.xps"));
        EXPECT_NE(std::string::npos, reason.find(kPage)) << "the job's own page: " << run.err;
        EXPECT_NE(std::string::npos, reason.find(GetParam().failure)) << run.err;
        EXPECT_EQ(std::string::npos, reason.find("LO_")) << "no page the chain made: " << run.err;
        EXPECT_EQ(1, std::count(run.err.begin(), run.err.end(), '\n')) << run.err;
        return;
    }
    ASSERT_EQ(0, run.exitCode) << run.err;
    const std::vector<std::string> pages = PagesOf(ReadPackageParts(scratch.File("out.xps"), ZipCheck::kConsistent));
    ASSERT_FALSE(pages.empty());
    for (const std::string& page : pages) {
        for (const char* notFinite : {"inf", "nan", "INF", "NAN"})
            EXPECT_EQ(std::string::npos, page.find(notFinite)) << page.substr(0, 3000);
        scratch.Write("page.xml", page);
        const ProcessResult lint = RunProcess({"/usr/bin/xmllint", "--noout", scratch.File("page.xml")});
        EXPECT_EQ(0, lint.exitCode) << "well-formed: " << lint.err;
    }
    if (!GetParam().present.empty()) {
        EXPECT_TRUE(std::any_of(pages.begin(), pages.end(),
                                [&](const std::string& page) { return page.find(GetParam().present) != std::string::npos; }))
            << pages.front().substr(0, 3000);
    }
    // xpschain reads what it wrote, to the end of the chain.
    if (GetParam().printsAgain) {
        const ProcessResult again = RunPrint(scratch.File("out.xps"), scratch.File("again.prn"));
        EXPECT_EQ(0, again.exitCode) << again.err;
    }
}

INSTANTIATE_TEST_SUITE_P(Pages, HostileOverlayJobTest, testing::ValuesIn(kHostilePages),
                         [](const testing::TestParamInfo<HostilePage>& row) { return std::string(row.param.name); });

// Texts printed on the page come from the option, the user's name or a ticket: whatever bytes
// they hold, the page stays well-formed XML, and an option that cannot be printed is refused
// before the job.
TEST(HostileTextJobTest, AUserNameOfControlBytesAndInvalidUtf8GivesAWellFormedFooter)
{
    for (const std::string& user : {std::string("ab\x01" "cd"), std::string("ab\xFF" "cd")}) {
        CScratchDirectory scratch;
        ASSERT_TRUE(WriteZip(scratch.File("job.xps"), MinimalXpsPackage()));
        const ProcessResult run = RunPrint(scratch.File("job.xps"), scratch.File("out.xps"),
                                           {"--stop-after", "finishfilter", "--job-user", user, "-O", "footer=user"});
        ASSERT_EQ(0, run.exitCode) << run.err;
        const std::string page = ReadPackageParts(scratch.File("out.xps"), ZipCheck::kConsistent).at(kPage);
        EXPECT_NE(std::string::npos, page.find("UnicodeString=\"\xEF\xBF\xBD\"")) << page.substr(0, 3000);
        scratch.Write("page.xml", page);
        const ProcessResult lint = RunProcess({"/usr/bin/xmllint", "--noout", scratch.File("page.xml")});
        EXPECT_EQ(0, lint.exitCode) << lint.err;
        const ProcessResult printed = RunPrint(scratch.File("job.xps"), scratch.File("out.prn"),
                                               {"--job-user", user, "-O", "footer=user"});
        EXPECT_EQ(0, printed.exitCode) << "the RIP reads the page: " << printed.err;
    }
}

TEST(HostileTextJobTest, AnOptionTextOfControlBytesIsRefusedBeforeTheJobNamingTheOption)
{
    for (const std::string& option : {std::string("watermark=ab\x01" "cd"), std::string("header=ab\xFF" "cd")}) {
        CScratchDirectory scratch;
        ASSERT_TRUE(WriteZip(scratch.File("job.xps"), MinimalXpsPackage()));
        const ProcessResult run = RunPrint(scratch.File("job.xps"), scratch.File("out.prn"), {"-O", option});
        EXPECT_EQ(2, run.exitCode) << run.err;
        const std::string name = option.substr(0, option.find('='));
        EXPECT_NE(std::string::npos, run.err.find(name + "=")) << run.err;
        EXPECT_NE(std::string::npos, run.err.find("without control characters")) << run.err;
        EXPECT_EQ(std::set<std::string>{"job.xps"}, scratch.Names()) << "nothing written";
    }
}

} // namespace
