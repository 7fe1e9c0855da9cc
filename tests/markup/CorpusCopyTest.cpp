// Every FixedPage and resource dictionary of the corpus, copied through the copying rules,
// re-parses as well-formed XML equal to its input as an XML tree (compared canonicalised).
#include <gtest/gtest.h>
#include <libxml/c14n.h>
#include <libxml/parser.h>

#include <algorithm>
#include <filesystem>
#include <memory>

#include "markup/MarkupCopier.h"
#include "markup/PartMarkup.h"
#include "parts/AttributeReferences.h"
#include "parts/PartReference.h"
#include "tests/markup/MarkupFakes.h"
#include "tests/support/TestPackages.h"

namespace {

using markup_test::CMemoryPart;
using markup_test::CMemorySink;
using markup_test::Make;

// A part's name paired with its raw bytes. The name is also passed to the parser and to failure
// messages, so a failure says which part it came from.
struct MarkupPart {
    std::string name;
    std::string bytes;
};

// The FixedPage and resource dictionary parts of a package.
std::vector<MarkupPart> ReadMarkupParts(const std::filesystem::path& package)
{
    std::vector<MarkupPart> result;
    // Matching is done on a lowercased copy of the name, so ".FPAGE" or ".Dict" are picked up too.
    // Only matching parts have their bytes moved into the result.
    for (auto& [name, bytes] : ReadPackageParts(package)) {
        std::string lower = name;
        std::transform(lower.begin(), lower.end(), lower.begin(), [](unsigned char c) { return std::tolower(c); });
        if (lower.ends_with(".fpage") || lower.ends_with(".dict"))
            result.push_back({name, std::move(bytes)});
    }
    return result;
}

// The canonical form (C14N 1.0) of a document, or the reason it does not parse.
std::string Canonical(const std::string& bytes, const std::string& name)
{
    // The xmlFreeDoc deleter frees the document on every return path. NONET stops libxml from
    // fetching anything over the network. NOWARNING and NOERROR silence its reporting, so a
    // failure shows only as a null document.
    std::unique_ptr<xmlDoc, decltype(&xmlFreeDoc)> doc(
        xmlReadMemory(bytes.data(), static_cast<int>(bytes.size()), name.c_str(), nullptr, XML_PARSE_NONET | XML_PARSE_NOWARNING | XML_PARSE_NOERROR),
        xmlFreeDoc);
    if (!doc)
        return "not well-formed: " + name;
    xmlChar* canonical = nullptr;
    // A null node set canonicalises the whole document, in C14N 1.0 without comments. This evens
    // out quoting, entity spelling and CDATA, so two documents compare equal when their trees
    // match even if their bytes differ. The result is a byte count, or a negative value on
    // failure.
    const int size = xmlC14NDocDumpMemory(doc.get(), nullptr, XML_C14N_1_0, nullptr, 0, &canonical);
    // Neither failure message starts with "<". ExpectSameTree relies on this to tell a failure
    // from a canonical form.
    if (size < 0)
        return "no canonical form: " + name;
    std::string result(reinterpret_cast<const char*>(canonical), static_cast<std::size_t>(size));
    // libxml allocated the buffer, so it is released with xmlFree once its bytes have been copied
    // into result.
    xmlFree(canonical);
    return result;
}

// Copies markup through ParsePartMarkup and the copying rules; fails the test on a parse error.
std::string CopyMarkup(const MarkupPart& part)
{
    auto sink = Make<CMemorySink>();
    auto source = Make<CMemoryPart>(part.bytes, part.name);
    std::string error;
    {
        // The copier lives only in this inner scope, so it has been released before sink->bytes is
        // read and returned.
        auto copier = Make<CMarkupCopier>(static_cast<IPrintWriteStream*>(sink.Get()));
        // EXPECT rather than ASSERT, so whatever reached the sink is still returned and compared.
        // The error text names the failing part.
        EXPECT_EQ(ParsePartMarkup(source.Get(), copier.Get(), &error), S_OK) << error;
    }
    return sink->bytes;
}

void ExpectSameTree(const MarkupPart& part)
{
    const std::string copy = CopyMarkup(part);
    // The copy must open with the UTF-8 declaration whatever the input declared.
    EXPECT_TRUE(copy.starts_with(R"(<?xml version="1.0" encoding="utf-8"?>)")) << part.name;
    const std::string expected = Canonical(part.bytes, part.name);
    // If the input itself fails to parse, "expected" holds a message starting with "not", and
    // there is nothing to compare against. The test stops here.
    ASSERT_TRUE(expected.starts_with("<")) << expected;
    // The " (copy)" suffix shows in a failure message whether the copy, not the input, failed to
    // parse.
    EXPECT_EQ(Canonical(copy, part.name + " (copy)"), expected) << part.name;
}

class CorpusCopyTest : public ::testing::TestWithParam<std::filesystem::path> {
protected:
    // After each test, every object counted by the module must have been released. This catches a
    // reference leaked by the copier or the fakes.
    void TearDown() override { EXPECT_EQ(ModuleLiveObjectCount(), 0); }
};

TEST_P(CorpusCopyTest, CopiedMarkupIsTheSameTree)
{
    const std::vector<MarkupPart> parts = ReadMarkupParts(GetParam());
    // A package with no markup parts would otherwise pass with nothing checked.
    ASSERT_FALSE(parts.empty()) << GetParam();
    for (const MarkupPart& part : parts) {
        // Adds the part name to every failure raised inside ExpectSameTree.
        SCOPED_TRACE(part.name);
        ExpectSameTree(part);
    }
}

// The parts a markup's references point at, resolved against base (external ones as written).
class CReferenceCollector final : public CSaxHandlerBase {
public:
    // base_ is the part name that relative references in the markup are resolved against.
    explicit CReferenceCollector(std::string base) : base_(std::move(base)) {}

    HRESULT startElement(std::string_view, std::string_view localName, std::string_view, SaxAttributes attributes) override
    {
        for (const SaxAttribute& a : attributes) {
            // Attributes in a namespace, such as x:Key or xml:lang, are skipped. Only attributes
            // without a namespace are searched for references.
            if (!a.uri.empty())
                continue;
            // One attribute value can hold several references. Each is given as an offset and
            // length into the value.
            for (const AttributeReference& r : FindAttributeReferences(localName, a.localName, a.value)) {
                const std::string_view written = a.value.substr(r.offset, r.length);
                const ResolvedPartReference resolved = ResolvePartReference(base_, written);
                // Part targets are recorded as the resolved part name followed by the suffix.
                // Other targets are kept with the text as written, behind a prefix that no part
                // name (which starts with "/") can match.
                targets.push_back(resolved.target == PartReferenceTarget::Part ? resolved.partName + std::string(resolved.suffix)
                                                                               : "as written: " + std::string(written));
            }
        }
        return S_OK;
    }

    // Public so that ReferenceTargets can read the list after the parse.
    std::vector<std::string> targets;

private:
    std::string base_;
};

// Returns the reference targets in document order. "base" can differ from "name", so the copied
// markup can be resolved as if it lived elsewhere.
std::vector<std::string> ReferenceTargets(const std::string& bytes, const std::string& name, const std::string& base)
{
    auto part = Make<CMemoryPart>(bytes, name);
    auto collector = Make<CReferenceCollector>(base);
    std::string error;
    EXPECT_EQ(ParsePartMarkup(part.Get(), collector.Get(), &error), S_OK) << error;
    return collector->targets;
}

// Moved into a composed page at the package root, every page keeps pointing at the same parts.
TEST_P(CorpusCopyTest, MovedMarkupPointsAtTheSameParts)
{
    // One name at the package root is used as both part name and base, so relative references in
    // the copy resolve from "/".
    constexpr const char* kComposed = "/LO_NUpPage_0.xml";
    for (const MarkupPart& part : ReadMarkupParts(GetParam())) {
        SCOPED_TRACE(part.name);
        auto sink = Make<CMemorySink>();
        auto source = Make<CMemoryPart>(part.bytes, part.name);
        // movedFrom tells the copier that this markup came from part.name. fragment is false, so a
        // whole document is written.
        auto copier = Make<CMarkupCopier>(static_cast<IPrintWriteStream*>(sink.Get()), MarkupCopyOptions{.fragment = false, .movedFrom = part.name, .stage = RewriteStage::kPreparation});
        std::string error;
        // ASSERT inside the loop ends the whole test at the first part that fails to copy.
        ASSERT_EQ(ParsePartMarkup(source.Get(), copier.Get(), &error), S_OK) << error;
        // The original is resolved against its own name, the copy against the root name. Equal
        // lists, order included, mean every reference in the moved copy reaches the same target as
        // before.
        EXPECT_EQ(ReferenceTargets(sink->bytes, kComposed, kComposed), ReferenceTargets(part.bytes, part.name, part.name));
    }
}

// One instance of each test per corpus package, named by CorpusTestName.
INSTANTIATE_TEST_SUITE_P(Corpus, CorpusCopyTest, ::testing::ValuesIn(CorpusPackages()), CorpusTestName);

TEST(MarkupCopy, SpecialCharactersSurviveTheCopy)
{
    // The page covers: an escaped ampersand in an x:Key and in its StaticResource reference; a
    // single-quoted value holding a double quote; newline, tab and CR references that attribute
    // normalisation would otherwise turn into spaces; CDATA; and a supplementary-plane character
    // reference.
    const MarkupPart page{"/Documents/1/Pages/1.fpage",
                          R"(<?xml version="1.0" encoding="utf-8"?>)"
                          R"(<FixedPage xmlns="http://schemas.microsoft.com/xps/2005/06" xmlns:x="http://schemas.microsoft.com/xps/2005/06/resourcedictionary-key" Width="816" Height="1056" xml:lang="en-US">)"
                          R"(<Canvas.Resources><ResourceDictionary><SolidColorBrush x:Key="b&amp;w" Color="#FF000000"/></ResourceDictionary></Canvas.Resources>)"
                          R"(<Glyphs UnicodeString="if a &lt; b &amp;&amp; c &gt; d then &quot;e&quot; or 'f' &amp;amp;" Fill="{StaticResource b&amp;w}" Name='q"uote' OriginX="1" OriginY="2" FontRenderingEmSize="12" FontUri="/f.ttf"/>)"
                          "<Path Data=\"M 0,0&#10;L 1,1&#9;Z&#13;\" Fill=\"#FF000000\"/>"
                          R"(<Canvas>text &lt;&amp;&gt; "here" <![CDATA[<&>]]>&#x1F600;</Canvas>)"
                          "</FixedPage>"};
    // A plain TEST, so no live-object check runs after it.
    ExpectSameTree(page);
}

}  // namespace
