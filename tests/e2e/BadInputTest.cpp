// Bad jobs end with a failure that names the part at fault in one line, no crash and no output
// file, not even a temporary one.
#include <algorithm>
#include <filesystem>
#include <functional>

#include <gtest/gtest.h>

#include "tests/e2e/E2eSupport.h"
#include "tests/support/ScratchDirectory.h"
#include "tests/e2e/ZipBuilder.h"

namespace {

// Zip entry name of the minimal package's only page, written without a leading slash; messages
// name the same page as the part "/Documents/1/Pages/1.fpage".
const char kPagePath[] = "Documents/1/Pages/1.fpage";

// A package whose page draws an image kept at imageName, with the relationship that names it.
ZipEntries PackageWithImage(const std::string& imageName, const std::string* imageContent)
{
    // Replaces the minimal package's page with one whose single path is filled by an ImageBrush
    // drawing imageName, so the page depends on that image part.
    ZipEntries entries = MinimalXpsPackage();
    SetEntry(&entries, kPagePath,
             R"(<FixedPage xmlns="http://schemas.microsoft.com/xps/2005/06" Width="816" Height="1056" xml:lang="en-US">)"
             R"(<Path Data="M 96,96 L 480,96 480,480 96,480 Z"><Path.Fill><ImageBrush ImageSource=")" + imageName +
                 R"(" Viewbox="0,0,8,8" ViewboxUnits="Absolute" Viewport="96,96,384,384" ViewportUnits="Absolute"/></Path.Fill></Path></FixedPage>)");
    // The page's relationship part lists imageName as a required resource, so the chain has to
    // resolve it; imageName must be an absolute part name such as "/Resources/missing.png".
    SetEntry(&entries, "Documents/1/Pages/_rels/1.fpage.rels",
             R"(<Relationships xmlns="http://schemas.openxmlformats.org/package/2006/relationships">)"
             R"(<Relationship Id="R1" Type="http://schemas.microsoft.com/xps/2005/06/required-resource" Target=")" +
                 imageName + R"("/></Relationships>)");
    // A null imageContent writes no entry, leaving the relationship aimed at a part that does not
    // exist. substr(1) turns a part name into a zip entry name: "/Resources/x.png" becomes
    // "Resources/x.png".
    if (imageContent)
        SetEntry(&entries, imageName.substr(1), *imageContent);
    return entries;
}

// One parameter of the suite. make builds the job in the test's scratch directory, and the run's
// error output must contain both partAtFault and reason as substrings.
struct BadJob {
    // Also becomes the instance's name through the generator in INSTANTIATE_TEST_SUITE_P, so it
    // must be a valid test name and unique within kBadJobs.
    const char* name;
    // Writes the job into the directory and returns its path; may change the arguments.
    std::function<std::string(const CScratchDirectory&, std::vector<std::string>*)> make;
    // Matched with find, so "job.xps" also matches inside the full path of the job.
    const char* partAtFault;  // what the message names: a part, or the job file itself
    // find("") returns 0 on any string, so a job that leaves this empty is checked only on
    // partAtFault.
    const char* reason = "";  // what else it says
};

// Lets gtest show a failing parameter by its name, instead of dumping the struct's bytes along
// with its std::function.
void PrintTo(const BadJob& job, std::ostream* out) { *out << job.name; }

// A failed write is recorded as a non-fatal failure, but the path is still returned, so the test
// runs on and also fails its own expectations.
std::string Zip(const CScratchDirectory& scratch, const ZipEntries& entries)
{
    const std::string path = scratch.File("job.xps");
    EXPECT_TRUE(WriteZip(path, entries));
    return path;
}

// A package xpsgen makes the way a hostile or careless producer would.
auto Hostile(const char* kind)
{
    // kind points at a string literal, so the captured pointer outlives the lambda kept in
    // kBadJobs. The arguments are left as the test set them.
    return [kind](const CScratchDirectory& s, std::vector<std::string>*) {
        const std::string path = s.File("job.xps");
        // xpsgen must build the package; a nonzero exit means the job under test was never made,
        // and its stderr is shown.
        const ProcessResult made = RunProcess({kXpsGen, "--hostile", kind, "-o", path});
        EXPECT_EQ(0, made.exitCode) << made.err;
        return path;
    };
}

// Each entry runs as its own test. Only the two pipeline jobs change the arguments; every other
// job keeps the test's default --stop-after.
const BadJob kBadJobs[] = {
    {"NotAZip",
     [](const CScratchDirectory& s, auto*) {
         // Text that starts with a PDF header and is no zip at all, so the only thing the message
         // can name is the job file itself.
         s.Write("job.xps", "%PDF-1.7 this is not a package\n");
         return s.File("job.xps");
     },
     "job.xps"},
    {"TruncatedZip",
     [](const CScratchDirectory& s, auto*) {
         // A zip keeps its central directory at the end, so keeping the first half of a real
         // package leaves entries that no directory lists.
         const std::string whole = ReadFileText(CorpusDir() + "/xps/pdfsharp-xps-Colorful.xps");
         s.Write("job.xps", whole.substr(0, whole.size() / 2));
         return s.File("job.xps");
     },
     "job.xps"},
    {"EntryNameEscapesUpwards",
     [](const CScratchDirectory& s, auto*) {
         ZipEntries entries = MinimalXpsPackage();
         // A relative name that climbs out of the package; the message must name it as it stands
         // in the zip.
         SetEntry(&entries, "../../etc/evil.fpage", "<x/>");
         return Zip(s, entries);
     },
     "../../etc/evil.fpage"},
    {"EntryNameIsAbsolute",
     [](const CScratchDirectory& s, auto*) {
         ZipEntries entries = MinimalXpsPackage();
         // A name with a leading slash, which is absolute when taken as a file path; the message
         // must name it as it stands in the zip.
         SetEntry(&entries, "/tmp/absolute.fpage", "<x/>");
         return Zip(s, entries);
     },
     "/tmp/absolute.fpage"},
    {"ZipBombPart", Hostile("zip-bomb"), "/Resources/bomb.png: inflates to 600 MiB, past the limit of 512 MiB"},
    {"WebOfDictionaries", Hostile("dictionary-web"), "/Documents/1/Pages/1.fpage: names more than 1048576 parts"},
    {"DuplicateZipEntry", Hostile("duplicate-entry"), "Documents/1/Pages/1.fpage: appears twice"},
    {"ImageIsTheContentTypes", Hostile("image-is-content-types"), "/Documents/1/Pages/1.fpage: names /[Content_Types].xml"},
    {"ImageIsThePackageRelationships", Hostile("image-is-package-relationships"), "/Documents/1/Pages/1.fpage: names /_rels/.rels"},
    {"ImageIsThePageRelationships", Hostile("image-is-page-relationships"),
     "/Documents/1/Pages/1.fpage: names /Documents/1/Pages/_rels/1.fpage.rels"},
    {"SequenceHoldsAPage", Hostile("sequence-is-a-page"), "/FixedDocumentSequence.fdseq: the root element is <FixedPage"},
    {"SequenceIsThePackageRelationships", Hostile("sequence-is-package-relationships"), "/_rels/.rels: the root element is <Relationships"},
    {"EmptySequence", Hostile("empty-sequence"), "/FixedDocumentSequence.fdseq: the FixedDocumentSequence names no FixedDocument"},
    {"SequenceOfAnyRoot", Hostile("foreign-sequence-root"), "/FixedDocumentSequence.fdseq: the root element is <Foo>"},
    {"DocumentOfAnyRoot", Hostile("foreign-document-root"), "/Documents/1/FixedDocument.fdoc: the root element is <Foo>"},
    {"DocumentsWithoutPages",
     [](const CScratchDirectory& s, auto*) {
         // A FixedDocument with no PageContent. The sequence still resolves, but there is no page
         // anywhere, and the message names the sequence.
         ZipEntries entries = MinimalXpsPackage();
         SetEntry(&entries, "Documents/1/FixedDocument.fdoc", R"(<FixedDocument xmlns="http://schemas.microsoft.com/xps/2005/06"/>)");
         return Zip(s, entries);
     },
     "/FixedDocumentSequence.fdseq: its FixedDocuments name no FixedPage"},
    {"PathDataPastTheXmlReadersLimit", Hostile("huge-path-data"), "/Documents/1/Pages/1.fpage: ",
     "a single text or attribute value passes the XML reader's limit of 10000000 bytes"},
    {"NoFixedDocumentSequence",
     [](const CScratchDirectory& s, auto*) {
         // Empties the package relationships and removes the sequence part, so neither a
         // relationship nor the part itself leads to a FixedDocumentSequence.
         ZipEntries entries = MinimalXpsPackage();
         SetEntry(&entries, "_rels/.rels",
                  R"(<Relationships xmlns="http://schemas.openxmlformats.org/package/2006/relationships"/>)");
         RemoveEntry(&entries, "FixedDocumentSequence.fdseq");
         return Zip(s, entries);
     },
     "FixedDocumentSequence"},
    {"RelationshipToAMissingPart",
     [](const CScratchDirectory& s, auto*) { return Zip(s, PackageWithImage("/Resources/missing.png", nullptr)); },
     "/Resources/missing.png"},
    {"PageListedButMissing",
     [](const CScratchDirectory& s, auto*) {
         // Lists a second page that the package does not hold. 1.fpage exists, so the message must
         // name 2.fpage.
         ZipEntries entries = MinimalXpsPackage();
         SetEntry(&entries, "Documents/1/FixedDocument.fdoc",
                  R"(<FixedDocument xmlns="http://schemas.microsoft.com/xps/2005/06"><PageContent Source="/Documents/1/Pages/1.fpage"/><PageContent Source="/Documents/1/Pages/2.fpage"/></FixedDocument>)");
         return Zip(s, entries);
     },
     "/Documents/1/Pages/2.fpage"},
    {"PageMarkupNotWellFormed",
     [](const CScratchDirectory& s, auto*) {
         // The Path element is never closed before </FixedPage>, so the page is not well-formed
         // XML.
         ZipEntries entries = MinimalXpsPackage();
         SetEntry(&entries, kPagePath,
                  R"(<FixedPage xmlns="http://schemas.microsoft.com/xps/2005/06" Width="816" Height="1056"><Path Data="M 0,0 L 9,9"></FixedPage>)");
         return Zip(s, entries);
     },
     "/Documents/1/Pages/1.fpage"},
    {"UnknownFilterInThePipeline",
     [](const CScratchDirectory& s, std::vector<std::string>* arguments) {
         // A pipeline whose second filter names a library that the run must fail on. The
         // assignment replaces the default arguments, so this job runs without --stop-after.
         s.Write("pipeline.xml", R"(<Pipeline>
  <Filter name="prepfilter" library="libprepfilter.so" clsid="{E16B816C-D1FB-43C8-9B0F-0D68ACAC1A40}"/>
  <Filter name="nosuchfilter" library="libnosuchfilter.so" clsid="{11111111-2222-3333-4444-555555555555}"/>
</Pipeline>)");
         *arguments = {"--pipeline", s.File("pipeline.xml")};
         return Zip(s, MinimalXpsPackage());
     },
     "nosuchfilter"},
    {"FilterOfAnotherClass",
     [](const CScratchDirectory& s, std::vector<std::string>* arguments) {
         // The only filter is prepfilter, with a class id that differs from the one it has in
         // UnknownFilterInThePipeline; the failure must name prepfilter.
         s.Write("pipeline.xml", R"(<Pipeline>
  <Filter name="prepfilter" library="libprepfilter.so" clsid="{0338B91C-FB1A-409B-B13C-F0AE34025A82}"/>
</Pipeline>)");
         *arguments = {"--pipeline", s.File("pipeline.xml")};
         return Zip(s, MinimalXpsPackage());
     },
     "prepfilter"},
};

class BadInputTest : public testing::TestWithParam<BadJob> {};

TEST_P(BadInputTest, FailsCleanlyNamingThePart)
{
    // A fresh scratch directory per instance, so the names compared after the run belong to this
    // job alone.
    CScratchDirectory scratch;
    // Stops after finishfilter, so a successful run would write a package; make may replace these
    // arguments.
    std::vector<std::string> arguments = {"--stop-after", "finishfilter"};
    const std::string job = GetParam().make(scratch, &arguments);
    // Taken after make has written its inputs, so only files that the run itself creates count as
    // leftovers.
    const std::set<std::string> inputs = scratch.Names();

    // The output lies inside scratch, so a partial output or a temporary file shows up in Names().
    const ProcessResult run = RunPrint(job, scratch.File("out.xps"), arguments);
    // Exit status 1 means the job failed; usage errors use 2 (see ChainTest), and a signal would
    // mean a crash.
    EXPECT_EQ(1, run.exitCode) << "no crash, no success: " << run.err;
    EXPECT_EQ(0, run.signal);
    EXPECT_NE(std::string::npos, run.err.find(GetParam().partAtFault)) << run.err;
    EXPECT_NE(std::string::npos, run.err.find(GetParam().reason)) << run.err;
    EXPECT_FALSE(FailureReason(run, job).empty()) << "a reason follows the job's name: " << run.err;
    // Exactly one newline in the whole of stderr: the failure line, with no warning before it or
    // after it.
    EXPECT_EQ(1, std::count(run.err.begin(), run.err.end(), '\n')) << "one line: " << run.err;
    // Comparing the whole set of names catches out.xps as well as any other file left beside it.
    EXPECT_EQ(inputs, scratch.Names()) << "no output file and no temporary file";
}

// Names each instance after BadJob::name, for example
// Jobs/BadInputTest.FailsCleanlyNamingThePart/NotAZip.
INSTANTIATE_TEST_SUITE_P(Jobs, BadInputTest, testing::ValuesIn(kBadJobs),
                         [](const testing::TestParamInfo<BadJob>& testCase) { return std::string(testCase.param.name); });

// The same small package, sound, goes through: the failures above are the faults put in.
TEST(BadInputControlTest, TheSoundPackageGoesThrough)
{
    CScratchDirectory scratch;
    // The same builder and stop point as the bad jobs, so their failures come from what each of
    // them changes.
    const std::string job = Zip(scratch, MinimalXpsPackage());
    const ProcessResult run = RunPrint(job, scratch.File("out.xps"), {"--stop-after", "finishfilter"});
    // ASSERT, because rendering a missing output would only add noise.
    ASSERT_EQ(0, run.exitCode) << run.err;
    std::vector<std::string> pages;
    // mutool reading the output shows that it is a usable package. The minimal package has a
    // single page, hence the count of 1.
    EXPECT_TRUE(RenderWithMutool(scratch.File("out.xps"), scratch.Path(), "page", &pages));
    EXPECT_EQ(1u, pages.size());
}

} // namespace

namespace {

// A page whose remote resource dictionary is an image would print without its resources: the job
// fails in one line naming the page and the Source, and --quiet hides warnings, never a failure.
TEST(FilterMessageTest, AFailureIsOneLineNamingTheSourceEvenWhenQuiet)
{
    CScratchDirectory scratch;
    ZipEntries entries = MinimalXpsPackage();
    SetEntry(&entries, kPagePath,
             R"(<FixedPage xmlns="http://schemas.microsoft.com/xps/2005/06" Width="816" Height="1056" xml:lang="en-US">)"
             R"(<FixedPage.Resources><ResourceDictionary Source="/Resources/cut.png"/></FixedPage.Resources>)"
             R"(<Path Data="M 96,96 L 720,96 720,960 96,960 Z" Fill="#FF3060C0"/></FixedPage>)");
    // Only the eight-byte PNG signature, so the dictionary's Source is an image part and holds no
    // ResourceDictionary markup.
    SetEntry(&entries, "Resources/cut.png", "\x89PNG\r\n\x1a\n");
    // Makes the image a required resource of the page, so the part is reachable and the failure
    // comes from reading it as a dictionary.
    SetEntry(&entries, "Documents/1/Pages/_rels/1.fpage.rels",
             R"(<Relationships xmlns="http://schemas.openxmlformats.org/package/2006/relationships">)"
             R"(<Relationship Id="R1" Type="http://schemas.microsoft.com/xps/2005/06/required-resource" Target="/Resources/cut.png"/>)"
             R"(</Relationships>)");
    const std::string job = Zip(scratch, entries);

    // Runs once without options and once with --quiet; both runs must fail in the same one-line
    // way.
    for (const std::vector<std::string>& options : {std::vector<std::string>{}, std::vector<std::string>{"--quiet"}}) {
        const ProcessResult run = RunPrint(job, scratch.File("out.prn"), options);
        EXPECT_EQ(1, run.exitCode) << run.err;
        // Offset 0 means nothing comes before the command name and the job path.
        EXPECT_EQ(0u, run.err.find("xpschain: " + job + ": ")) << run.err;
        EXPECT_NE(std::string::npos, run.err.find("/Resources/cut.png")) << run.err;
        EXPECT_EQ(1, std::count(run.err.begin(), run.err.end(), '\n')) << run.err;
        // No --stop-after, so the whole chain runs toward out.prn, and the file must not exist
        // after the failure.
        EXPECT_FALSE(std::filesystem::exists(scratch.File("out.prn")));
    }
}

} // namespace
