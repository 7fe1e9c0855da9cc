// The filler page writer: the model page's FixedPage element with its attributes, and nothing else.
#include <gtest/gtest.h>

#include "markup/PadPageWriter.h"
#include "markup/PartMarkup.h"
#include "tests/support/TestParts.h"

namespace {

// Every written filler starts with this declaration, which the model pages lack.
constexpr char kDeclaration[] = "<?xml version=\"1.0\" encoding=\"utf-8\"?>";

struct PadCase {
    const char* name;
    std::string model;
    // An empty expected means the writer must refuse the model and leave the filler empty.
    std::string expected;  // empty: the model is refused
};

class PadPageWriterTest : public testing::TestWithParam<PadCase> {};

TEST_P(PadPageWriterTest, KeepsTheFixedPageAttributesAndDropsTheContent)
{
    const PadCase& c = GetParam();
    auto model = MakeTestObject<CTestFixedPage>("/Documents/1/Pages/1.fpage", c.model);
    auto filler = MakeTestObject<CTestFixedPage>("/Pad_page_0.xaml");
    auto stream = filler->MakeWriter();
    ComPtr<CPadPageWriter> writer;
    writer.Attach(new CPadPageWriter(stream.Get()));
    std::string reason;
    const HRESULT hr = ParsePartMarkup(model.Get(), writer.Get(), &reason);
    // The writer is released before the stream is closed, so Content then reads the finished
    // bytes.
    writer.Reset();
    stream->Close();
    if (c.expected.empty()) {
        EXPECT_EQ(HRESULT_FROM_WIN32(ERROR_INVALID_DATA), hr);
        // A refusal names the model's URI first, then the reason.
        EXPECT_EQ(0u, reason.find("/Documents/1/Pages/1.fpage: ")) << reason;
        EXPECT_EQ("", filler->Content()) << "nothing half-written";
    } else {
        EXPECT_EQ(S_OK, hr) << reason;
        EXPECT_EQ(kDeclaration + c.expected, filler->Content());
    }
}

// The cases cover content being dropped, entities being written back escaped, a prefixed root
// keeping its prefix and namespace declaration, a Canvas root being refused, and markup that is
// not well-formed being refused.
INSTANTIATE_TEST_SUITE_P(
    Cases, PadPageWriterTest,
    testing::Values(
        PadCase{"Plain",
                "<FixedPage xmlns=\"http://schemas.microsoft.com/xps/2005/06\" Width=\"816\" Height=\"1056\" "
                "xml:lang=\"en-US\">\n  <Path Data=\"M 0,0 L 10,10\" Fill=\"#FF000000\"/>\n  <Canvas><Glyphs "
                "UnicodeString=\"a&amp;b\"/></Canvas>\n</FixedPage>",
                "<FixedPage xmlns=\"http://schemas.microsoft.com/xps/2005/06\" Width=\"816\" Height=\"1056\" "
                "xml:lang=\"en-US\"/>"},
        PadCase{"ValuesAreEscapedAgain",
                "<FixedPage xmlns=\"http://schemas.openxps.org/oxps/v1.0\" Width=\"100\" Height=\"200\" "
                "Name=\"A&amp;B&quot;&lt;\"/>",
                "<FixedPage xmlns=\"http://schemas.openxps.org/oxps/v1.0\" Width=\"100\" Height=\"200\" "
                "Name=\"A&amp;B&quot;&lt;\"/>"},
        PadCase{"PrefixedRoot",
                "<x:FixedPage xmlns:x=\"http://schemas.microsoft.com/xps/2005/06\" Width=\"1\" Height=\"2\"><x:Path/>"
                "</x:FixedPage>",
                "<x:FixedPage xmlns:x=\"http://schemas.microsoft.com/xps/2005/06\" Width=\"1\" Height=\"2\"/>"},
        PadCase{"RootOfAnotherKind", "<Canvas xmlns=\"http://schemas.microsoft.com/xps/2005/06\"/>", ""},
        PadCase{"NotWellFormed", "<FixedPage Width=\"1\"><Path></FixedPage>", ""}),
    [](const testing::TestParamInfo<PadCase>& row) { return std::string(row.param.name); });

}  // namespace
