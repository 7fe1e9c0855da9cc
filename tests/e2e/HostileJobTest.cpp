// Jobs made the way a careless producer makes them that are still jobs: long chains of resource
// dictionaries, a page of a hundred thousand images, markup that compresses hundreds of times
// over, OpenXPS pages in UTF-16 or with a long prolog. Each goes through, at the size that once
// crashed or stalled the chain, into a package that is one (each name once, one namespace
// family) and that xpschain reads again.
#include <algorithm>
#include <functional>

#include <gtest/gtest.h>

#include "tests/e2e/E2eSupport.h"
#include "tests/support/ScratchDirectory.h"

namespace {

constexpr const char* kXpsNamespace = "http://schemas.microsoft.com/xps/2005/06";
constexpr const char* kOpenXpsNamespace = "http://schemas.openxps.org/oxps/v1.0";

std::size_t CountParts(const PackageParts& parts, const std::string& extension)
{
    return static_cast<std::size_t>(
        std::count_if(parts.begin(), parts.end(), [&](const auto& part) { return part.first.ends_with(extension); }));
}

struct HostileJob {
    const char* name;
    const char* kind;  // xpsgen --hostile, at the kind's own size
    std::function<void(const PackageParts& output)> check;
};

void PrintTo(const HostileJob& job, std::ostream* out) { *out << job.name; }

// The package relationships, sequence and document the writer makes are in the OpenXPS family of
// the job, as its pages are: no part speaks XPS 1.0 (the UTF-16 page is searched as bytes, which
// finds no namespace at all in it).
void CheckOpenXps(const PackageParts& output)
{
    for (const char* name : {"/_rels/.rels", "/FixedDocumentSequence.fdseq", "/Documents/1/FixedDocument.fdoc"})
        EXPECT_NE(std::string::npos, output.at(name).find(kOpenXpsNamespace)) << name << ": " << output.at(name);
    for (const auto& [name, content] : output)
        EXPECT_EQ(std::string::npos, content.find(kXpsNamespace)) << name << ": " << content;
}

const HostileJob kHostileJobs[] = {
    {"ChainOfFiftyThousandDictionaries", "dictionary-chain",
     [](const PackageParts& output) { EXPECT_EQ(50000u, CountParts(output, ".dict")); }},
    {"PageOfAHundredThousandImages", "many-images",
     [](const PackageParts& output) {
         EXPECT_EQ(100000u, CountParts(output, ".png"));
         const std::string& relationships = output.at("/Documents/1/Pages/_rels/1.fpage.rels");
         EXPECT_NE(std::string::npos, relationships.find("Target=\"/Resources/Images/99999.png\""));
     }},
    {"PageCompressedFiveHundredTimesOver", "repetitive-page",
     [](const PackageParts& output) { EXPECT_GT(output.at("/Documents/1/Pages/1.fpage").size(), 1600000u); }},
    {"OpenXpsPageInUtf16", "openxps-utf16-page", CheckOpenXps},
    {"OpenXpsPageWithALongProlog", "openxps-late-root", CheckOpenXps},
};

class HostileJobTest : public testing::TestWithParam<HostileJob> {};

TEST_P(HostileJobTest, GoesThroughIntoAPackageThatIsOne)
{
    CScratchDirectory scratch;
    const std::string job = scratch.File("job.xps");
    const ProcessResult made = RunProcess({kXpsGen, "--hostile", GetParam().kind, "-o", job});
    ASSERT_EQ(0, made.exitCode) << made.err;

    const ProcessResult run = RunPrint(job, scratch.File("out.xps"), {"--stop-after", "finishfilter"});
    ASSERT_EQ(0, run.exitCode) << run.err;
    EXPECT_NE(std::string::npos, run.err.find("1 pages written")) << run.err;
    GetParam().check(ReadPackageParts(scratch.File("out.xps"), ZipCheck::kConsistent));

    const ProcessResult again = RunPrint(scratch.File("out.xps"), scratch.File("again.xps"), {"--stop-after", "prepfilter"});
    EXPECT_EQ(0, again.exitCode) << "xpschain reads what it wrote: " << again.err;
}

INSTANTIATE_TEST_SUITE_P(Jobs, HostileJobTest, testing::ValuesIn(kHostileJobs),
                         [](const testing::TestParamInfo<HostileJob>& testCase) { return std::string(testCase.param.name); });

} // namespace
