/*
 * Checks that a broken or hostile XPS package is refused with a one-line PackageError that names
 * the offending part. Each BadCase row builds a file with its make function. The single
 * parameterized test then opens that file with OpenXpsPackage. Rows marked failsAtOpen must fail
 * there and leave no provider. The other rows must open, then fail while DrainProvider pulls
 * parts, and their error is read with LastPackageError. Some helpers rewrite a finished ZIP in
 * place so its declared sizes differ from its contents, which lets size limits be tested without
 * inflating large data.
 */
#include <gtest/gtest.h>

#include <cstring>
#include <functional>

#include "host/package/PackageArchive.h"
#include "host/package/PackageReader.h"
#include "tests/package/PackageTestSupport.h"

namespace {

// A one-page body whose closing tag is its last 12 characters; WriteLyingPackage relies on that to
// pad inside the element.
constexpr const char* kPage = "<FixedPage xmlns=\"http://schemas.microsoft.com/xps/2005/06\" Width=\"100\" Height=\"100\"></FixedPage>";

// Builds a relationships part holding one relationship of the given type and target, used to
// replace the root or page relationships.
std::string Rels(const std::string& type, const std::string& target)
{
    return "<Relationships xmlns=\"http://schemas.openxmlformats.org/package/2006/relationships\"><Relationship Id=\"R1\" Type=\"" +
           type + "\" Target=\"" + target + "\"/></Relationships>";
}

// Takes both vectors by value, so a MinimalPackage result can be extended inline, with the extra
// items placed after the standard ones.
std::vector<ZipItem> With(std::vector<ZipItem> items, std::vector<ZipItem> more)
{
    items.insert(items.end(), more.begin(), more.end());
    return items;
}

// Makes the ZIP directory and local header of the named entries declare size inflated bytes,
// whatever they hold.
void DeclareSize(const std::string& path, const std::vector<std::string>& names, std::uint32_t size)
{
    std::string bytes = ReadFile(path);
    // The size as four bytes, least significant first; for size 10 that is 10, 0, 0, 0.
    const char declared[4] = {static_cast<char>(size), static_cast<char>(size >> 8), static_cast<char>(size >> 16),
                              static_cast<char>(size >> 24)};
    for (const std::string& name : names) {
        // Every occurrence of the name is visited, including any inside part contents. Only an
        // occurrence that sits right after a header signature, at the fixed distance that header
        // kind has before its name, is patched, so content that merely mentions the name is left
        // alone.
        for (std::size_t at = bytes.find(name); at != std::string::npos; at = bytes.find(name, at + 1)) {
            // The central directory record is tried first; a local header is patched only when its
            // size field is not all zero.
            if (at >= 46 && bytes.compare(at - 46, 4, "PK\1\2") == 0)
                std::memcpy(&bytes[at - 46 + 24], declared, 4);  // central directory
            else if (at >= 30 && bytes.compare(at - 30, 4, "PK\3\4") == 0 && bytes.compare(at - 30 + 22, 4, std::string(4, '\0')) != 0)
                std::memcpy(&bytes[at - 30 + 22], declared, 4);  // local header
        }
    }
    // Works on the finished file on disk, so it must run after WriteZip has closed the archive.
    WriteFile(path, bytes);
}

// A package whose page says it inflates to fewer bytes than it does: the ZIP directory lies.
void WriteLyingPackage(const std::string& path)
{
    // Inserts 5000 spaces just before the closing tag, so the page inflates to 5000 bytes more
    // than kPage, while DeclareSize then claims 10.
    WriteZip(path, MinimalPackage(std::string(kPage).insert(std::strlen(kPage) - 12, std::string(5000, ' '))));
    DeclareSize(path, {"Documents/1/Pages/1.fpage"}, 10);
}

// A package with parts of these names that declare these sizes; the limits are judged on what the
// directory declares, so no test inflates gigabytes.
void WriteDeclaringPackage(const std::string& path, const std::vector<std::pair<std::string, std::uint32_t>>& parts)
{
    // Only the extra parts are patched; the minimal package around them keeps its true sizes.
    auto items = MinimalPackage(kPage);
    for (const auto& part : parts)
        items.push_back({part.first, "0123456789"});
    WriteZip(path, items);
    for (const auto& [name, size] : parts)
        DeclareSize(path, {name}, size);
}

// One row of the table: how to build the bad file, where the failure must appear, and what the
// resulting error must contain.
struct BadCase {
    const char* name;
    std::function<void(const std::string& path)> make;
    // True when OpenXpsPackage itself must fail; false when opening succeeds and the failure shows
    // only while parts are drained.
    bool failsAtOpen;
    const char* part;     // the part the error names (a suffix of it)
    const char* message;  // part of the message
};

class BadPackage : public testing::TestWithParam<BadCase> {};

TEST_P(BadPackage, FailsWithAMessageNamingThePart)
{
    const BadCase& c = GetParam();
    ScratchDir dir;
    const std::string path = dir.Path("job.xps");
    c.make(path);
    ComPtr<IXpsDocumentProvider> provider;
    PackageError error;
    const HRESULT opened = OpenXpsPackage(path, &provider, &error);
    // An open failure must leave provider null, and the error filled in by OpenXpsPackage is the
    // one checked below.
    if (c.failsAtOpen) {
        EXPECT_TRUE(FAILED(opened));
        EXPECT_FALSE(provider);
    } else {
        // For late failures the open must succeed; the error is read back from the provider after
        // draining stops on a failed HRESULT.
        ASSERT_EQ(opened, S_OK) << error.Text();
        HRESULT result = S_OK;
        DrainProvider(provider.Get(), &result);
        EXPECT_TRUE(FAILED(result));
        error = LastPackageError(provider.Get());
    }
    EXPECT_TRUE(error.Failed());
    // The part is matched as a suffix, so a row can give just job.xps without knowing the scratch
    // directory the file was written into.
    EXPECT_TRUE(error.part.ends_with(c.part)) << error.Text();
    EXPECT_NE(error.message.find(c.message), std::string::npos) << error.Text();
    // Every error must render as a single line of text.
    EXPECT_EQ(error.Text().find('\n'), std::string::npos);
}

// Relationship type for page resources. The RelationshipToMissingPart row points one at
// ../Resources/missing.ttf, which resolves from /Documents/1/Pages/ to
// /Documents/1/Resources/missing.ttf, the name the message must contain.
const std::string kResourceType = "http://schemas.microsoft.com/xps/2005/06/required-resource";

INSTANTIATE_TEST_SUITE_P(
    Table, BadPackage,
    testing::Values(
        BadCase{"NotAZip", [](const std::string& p) { WriteFile(p, "this is a text file, not a package\n"); }, true, "job.xps",
                "not a readable ZIP"},
        BadCase{"Truncated",
                [](const std::string& p) { WriteFile(p, ReadFile(CorpusDir() + "/broken/aspose-pdf-old-truncated-spool-capture.xps")); },
                true, "job.xps", "not a readable ZIP"},
        BadCase{"ParentInName", [](const std::string& p) { WriteZip(p, With(MinimalPackage(kPage), {{"../evil.txt", "x"}})); }, true,
                "../evil.txt", "escapes the package"},
        BadCase{"AbsoluteName", [](const std::string& p) { WriteZip(p, With(MinimalPackage(kPage), {{"/etc/evil", "x"}})); }, true,
                "/etc/evil", "escapes the package"},
        BadCase{"BackslashName", [](const std::string& p) { WriteZip(p, With(MinimalPackage(kPage), {{"a\\..\\..\\evil", "x"}})); },
                true, "evil", "escapes the package"},
        BadCase{"PartPastItsLimit",
                [](const std::string& p) { WriteDeclaringPackage(p, {{"Resources/big.bin", kMaxPartSize + 1}}); }, true,
                "/Resources/big.bin", "zip bomb"},
        // Pieces within the limit pass alone; the part they make is what inflates.
        BadCase{"PartPastItsLimitInPieces",
                [](const std::string& p) {
                    // Two halves and one byte: for an even kMaxPartSize the three pieces sum to
                    // kMaxPartSize + 1, though each piece alone is under the limit.
                    WriteDeclaringPackage(p, {{"Resources/big.bin/[0].piece", kMaxPartSize / 2},
                                              {"Resources/big.bin/[1].piece", kMaxPartSize / 2},
                                              {"Resources/big.bin/[2].last.piece", 1}});
                },
                true, "/Resources/big.bin", "zip bomb"},
        BadCase{"JobPastItsLimit",
                [](const std::string& p) {
                    std::vector<std::pair<std::string, std::uint32_t>> parts;
                    // Runs kMaxJobSize / kMaxPartSize + 1 times, each part at exactly the part
                    // limit. With a job limit of four part limits that makes five parts, one limit
                    // past the job limit, and the error must name the package rather than any
                    // part.
                    for (std::uint64_t i = 0; i <= kMaxJobSize / kMaxPartSize; ++i)
                        parts.push_back({"Resources/part" + std::to_string(i) + ".bin", kMaxPartSize});
                    WriteDeclaringPackage(p, parts);
                },
                true, "job.xps", "zip bomb"},
        BadCase{"SizeThatLies", WriteLyingPackage, false, "/Documents/1/Pages/1.fpage", "declares"},
        BadCase{"NoSequence",
                [](const std::string& p) {
                    auto items = MinimalPackage(kPage);
                    // items[1] is the root relationships part in MinimalPackage's order; giving
                    // its only relationship another type leaves no route to the sequence.
                    items[1].content = Rels("http://example.com/other", "/FixedDocumentSequence.fdseq");
                    WriteZip(p, items);
                },
                true, "job.xps", "no FixedDocumentSequence"},
        BadCase{"MissingDocument",
                [](const std::string& p) {
                    auto items = MinimalPackage(kPage);
                    // Index 3 is Documents/1/FixedDocument.fdoc. The sequence still references it,
                    // and the row expects the loss to surface only when draining reaches the
                    // document.
                    items.erase(items.begin() + 3);
                    WriteZip(p, items);
                },
                false, "/Documents/1/FixedDocument.fdoc", "missing"},
        BadCase{"RelationshipToMissingPart",
                [](const std::string& p) { WriteZip(p, MinimalPackage(kPage, Rels(kResourceType, "../Resources/missing.ttf"))); }, false,
                "/Documents/1/Pages/1.fpage", "/Documents/1/Resources/missing.ttf"},
        BadCase{"MarkupNamesMissingPart",
                [](const std::string& p) {
                    // The Glyphs element refers to /gone.ttf, which no relationship lists and no
                    // entry holds, so the page must fail when it is reached.
                    WriteZip(p, MinimalPackage("<FixedPage xmlns=\"http://schemas.microsoft.com/xps/2005/06\" Width=\"1\" Height=\"1\">"
                                               "<Glyphs FontUri=\"/gone.ttf\" FontRenderingEmSize=\"1\" OriginX=\"0\" OriginY=\"0\"/></FixedPage>"));
                },
                false, "/Documents/1/Pages/1.fpage", "/gone.ttf"},
        // A page without its dictionary would print with content missing.
        BadCase{"DictionarySourceOutsideThePackage",
                [](const std::string& p) {
                    // The Source is an absolute http URI rather than a part of this package, and
                    // the message must quote it as written.
                    WriteZip(p, MinimalPackage("<FixedPage xmlns=\"http://schemas.microsoft.com/xps/2005/06\" Width=\"1\" Height=\"1\">"
                                               "<FixedPage.Resources><ResourceDictionary Source=\"http://example.com/r.dict\"/>"
                                               "</FixedPage.Resources></FixedPage>"));
                },
                false, "/Documents/1/Pages/1.fpage", "ResourceDictionary Source \"http://example.com/r.dict\""},
        BadCase{"EmptyDictionarySource",
                [](const std::string& p) {
                    // An empty Source is refused too, and the message quotes it as an empty
                    // string.
                    WriteZip(p, MinimalPackage("<FixedPage xmlns=\"http://schemas.microsoft.com/xps/2005/06\" Width=\"1\" Height=\"1\">"
                                               "<FixedPage.Resources><ResourceDictionary Source=\"\"/></FixedPage.Resources></FixedPage>"));
                },
                false, "/Documents/1/Pages/1.fpage", "ResourceDictionary Source \"\""},
        BadCase{"PageNotWellFormed",
                [](const std::string& p) {
                    // The Path element is never closed, so the markup is not well-formed XML.
                    WriteZip(p, MinimalPackage("<FixedPage xmlns=\"http://schemas.microsoft.com/xps/2005/06\"><Path></FixedPage>"));
                },
                false, "/Documents/1/Pages/1.fpage", "not well-formed"},
        BadCase{"PageWithEntities",
                [](const std::string& p) {
                    // The DOCTYPE declares nested entities; the expected message names the
                    // document type, so the declaration itself is what gets refused.
                    WriteZip(p, MinimalPackage("<!DOCTYPE FixedPage [<!ENTITY a \"aaaaaaaaaa\"><!ENTITY b \"&a;&a;&a;&a;&a;\">]>"
                                               "<FixedPage xmlns=\"http://schemas.microsoft.com/xps/2005/06\">&b;</FixedPage>"));
                },
                false, "/Documents/1/Pages/1.fpage", "document type"},
        BadCase{"PageOfAnotherKind",
                [](const std::string& p) { WriteZip(p, MinimalPackage("<html><body/></html>")); }, false, "/Documents/1/Pages/1.fpage",
                "not the FixedPage"},
        BadCase{"MissingLastPiece",
                [](const std::string& p) {
                    auto items = MinimalPackage(kPage);
                    // With no page relationships passed, the last item is the page itself;
                    // renaming it to a first piece leaves the part with no last piece, which must
                    // fail at open.
                    items.back().name = "Documents/1/Pages/1.fpage/[0].piece";
                    WriteZip(p, items);
                },
                true, "/Documents/1/Pages/1.fpage", "pieces"}),
    [](const testing::TestParamInfo<BadCase>& param) { return std::string(param.param.name); });

TEST(BadPackageFile, MissingFileSaysSo)
{
    ComPtr<IXpsDocumentProvider> provider;
    PackageError error;
    // A path that does not exist gives the Win32 file-not-found code as an HRESULT, and the error
    // names the path as given.
    EXPECT_EQ(OpenXpsPackage("/nonexistent/job.xps", &provider, &error), HRESULT_FROM_WIN32(ERROR_FILE_NOT_FOUND));
    EXPECT_EQ(error.part, "/nonexistent/job.xps");
}

} // namespace
