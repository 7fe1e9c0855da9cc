/*
 * Tests CXmlDocument on loaded and hand-built documents. The fixture creates doc_ and compares
 * CXmlDocument::LiveCount before and after each test, so every document a test creates, including
 * clones and second documents, must be released by its end. LoadTicket loads kTicket and maps only
 * the psf prefix for selection. Tests then select nodes by XPath, change the tree through the
 * document's own methods, and check the result by saving, selecting again or reading node
 * properties. Nodes belong to the document that made them: another document refuses them.
 */
#include <gtest/gtest.h>

#include "platform/com/ComPtr.h"
#include "platform/xml/XmlDocument.h"
#include "tests/xml/TestStreams.h"

namespace {

constexpr char kPsf[] = "http://schemas.microsoft.com/windows/2003/08/printing/printschemaframework";
constexpr char kPsk[] = "http://schemas.microsoft.com/windows/2003/08/printing/printschemakeywords";

// The width value has spaces on both sides so that trimming can be checked. The two features and
// two options give the counts expected below.
const std::string kTicket = std::string(R"(<?xml version="1.0" encoding="UTF-8"?>
<psf:PrintTicket xmlns:psf=")") + kPsf + R"(" xmlns:psk=")" + kPsk + R"(" version="1">
  <psf:Feature name="psk:PageMediaSize">
    <psf:Option name="psk:ISOA4">
      <psf:ScoredProperty name="psk:MediaSizeWidth"><psf:Value>  210000 </psf:Value></psf:ScoredProperty>
    </psf:Option>
  </psf:Feature>
  <psf:Feature name="psk:PageOrientation"><psf:Option name="psk:Landscape"/></psf:Feature>
</psf:PrintTicket>
)";

class XmlDocumentTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        // Counted before doc_ exists so that TearDown can compare after releasing it.
        live_ = CXmlDocument::LiveCount();
        ASSERT_EQ(S_OK, CXmlDocument::Create(doc_.Put()));
    }
    void TearDown() override
    {
        // doc_ must be released before the comparison, or the count would still include it.
        doc_ = nullptr;
        EXPECT_EQ(live_, CXmlDocument::LiveCount());
    }
    void LoadTicket()
    {
        ASSERT_EQ(S_OK, doc_->LoadXml(kTicket)) << doc_->ParseError();
        // psk appears only inside attribute values, which XPath compares as plain strings, so it
        // needs no mapping.
        ASSERT_EQ(S_OK, doc_->SetSelectionNamespaces({{"psf", kPsf}}));
    }
    // Uses EXPECT rather than ASSERT, so a failed selection still returns an empty XmlNode and the
    // test goes on.
    XmlNode Select(const std::string& xpath)
    {
        XmlNode node;
        EXPECT_EQ(S_OK, doc_->SelectSingleNode(xpath, &node)) << xpath;
        return node;
    }

    long live_ = 0;
    ComPtr<CXmlDocument> doc_;
};

TEST_F(XmlDocumentTest, SelectsWithTheSelectionPrefixesNotTheDocumentOnes)
{
    LoadTicket();
    XmlNode option = Select(R"(//psf:Feature[@name = "psk:PageMediaSize"]/psf:Option)");
    EXPECT_EQ("psf:Option", option.QualifiedName());
    EXPECT_EQ("Option", option.LocalName());
    EXPECT_EQ(kPsf, option.NamespaceUri());
    std::string name;
    ASSERT_TRUE(option.GetAttribute("name", &name));
    EXPECT_EQ("psk:ISOA4", name);

    // The same elements under another expression prefix.
    ASSERT_EQ(S_OK, doc_->SetSelectionNamespaces({{"ns0000", kPsf}}));
    std::vector<XmlNode> features;
    // Prefixes in expressions come from the selection map, not the document, so ns0000 finds the
    // same two features.
    ASSERT_EQ(S_OK, doc_->SelectNodes("//ns0000:Feature", &features));
    EXPECT_EQ(2u, features.size());
    XmlNode none;
    // SetSelectionNamespaces replaces the whole map, leaving psf undeclared.
    EXPECT_EQ(E_INVALIDARG, doc_->SelectSingleNode("//psf:Feature", &none)) << "the map was replaced";
    EXPECT_FALSE(none);
}

TEST_F(XmlDocumentTest, SelectsRelativeToANodeAndGivesTrimmedText)
{
    LoadTicket();
    XmlNode feature = Select(R"(//psf:Feature[@name = "psk:PageMediaSize"])");
    XmlNode value;
    ASSERT_EQ(S_OK, doc_->SelectSingleNode(feature, "psf:Option/psf:ScoredProperty/psf:Value", &value));
    // Text and TypedValueText both drop the spaces around the value.
    EXPECT_EQ("210000", value.Text());
    EXPECT_EQ("210000", value.TypedValueText());
    // No match gives S_FALSE rather than an error, while a malformed expression or an unknown
    // prefix gives E_INVALIDARG.
    EXPECT_EQ(S_FALSE, doc_->SelectSingleNode(feature, "psf:Value", &value));
    EXPECT_EQ(E_INVALIDARG, doc_->SelectSingleNode("//psf:[", &value));
    EXPECT_EQ(E_INVALIDARG, doc_->SelectSingleNode("//undeclared:Feature", &value));
    std::vector<XmlNode> names;
    ASSERT_EQ(S_OK, doc_->SelectNodes("//psf:Option/@name", &names));
    ASSERT_EQ(2u, names.size());
    EXPECT_EQ(XmlNodeType::kAttribute, names[1].Type());
    EXPECT_EQ("psk:Landscape", names[1].Text());
    // An attribute's Parent is its element, so two steps up from the Landscape name reach its
    // Feature.
    EXPECT_EQ("Feature", names[1].Parent().Parent().LocalName());
}

TEST_F(XmlDocumentTest, AttributesListDeclarationsFirstThenAttributesInOrder)
{
    // Namespace declarations come first in source order, reported under the xmlns namespace URI,
    // and ordinary attributes follow in source order; b:c resolves to urn:b.
    ASSERT_EQ(S_OK, doc_->LoadXml(R"(<r z="1" xmlns:b="urn:b" a="2" b:c="3" xmlns="urn:d"/>)"));
    const auto attributes = doc_->DocumentElement().Attributes();
    ASSERT_EQ(5u, attributes.size());
    const char* expected[][4] = {
        {"xmlns:b", "b", "http://www.w3.org/2000/xmlns/", "urn:b"},
        {"xmlns", "xmlns", "http://www.w3.org/2000/xmlns/", "urn:d"},
        {"z", "z", "", "1"},
        {"a", "a", "", "2"},
        {"b:c", "c", "urn:b", "3"},
    };
    for (std::size_t i = 0; i < attributes.size(); ++i) {
        EXPECT_EQ(expected[i][0], attributes[i].qualifiedName);
        EXPECT_EQ(expected[i][1], attributes[i].localName);
        EXPECT_EQ(expected[i][2], attributes[i].namespaceUri);
        EXPECT_EQ(expected[i][3], attributes[i].value);
    }
    std::string value;
    // GetAttribute matches the qualified name: xmlns:b is found, but c, the local name of b:c, is
    // not.
    EXPECT_TRUE(doc_->DocumentElement().GetAttribute("xmlns:b", &value));
    EXPECT_EQ("urn:b", value);
    EXPECT_FALSE(doc_->DocumentElement().GetAttribute("c", &value));
}

TEST_F(XmlDocumentTest, BuildsElementsThatSaveWithoutRedundantDeclarations)
{
    LoadTicket();
    XmlNode feature, option, value;
    ASSERT_EQ(S_OK, doc_->CreateElement("psf:Feature", kPsf, &feature));
    ASSERT_EQ(S_OK, doc_->SetAttribute(feature, "name", "", "psk:JobCopies"));
    ASSERT_EQ(S_OK, doc_->CreateElement("psf:Value", kPsf, &value));
    // xsi is not declared in the ticket, so saving adds xmlns:xsi on psf:Value itself, while
    // psf:Feature needs no declaration because psf is declared on the root.
    ASSERT_EQ(S_OK, doc_->SetAttribute(value, "xsi:type", "http://www.w3.org/2001/XMLSchema-instance", "xsd:integer"));
    // Text is escaped on save, with & < > becoming entities, but reads back unescaped through
    // Text().
    ASSERT_EQ(S_OK, doc_->SetText(value, "2 & <3>"));
    ASSERT_EQ(S_OK, doc_->AppendChild(feature, value));
    ASSERT_EQ(S_OK, doc_->AppendChild(doc_->DocumentElement(), feature));
    // An element made and dropped is freed with the document.
    ASSERT_EQ(S_OK, doc_->CreateElement("psf:Option", kPsf, &option));

    std::string text;
    ASSERT_EQ(S_OK, doc_->Save(&text));
    EXPECT_NE(std::string::npos,
              text.find(R"(<psf:Feature name="psk:JobCopies"><psf:Value xmlns:xsi="http://www.w3.org/2001/XMLSchema-instance" )"
                        R"(xsi:type="xsd:integer">2 &amp; &lt;3&gt;</psf:Value></psf:Feature>)"))
        << text;
    EXPECT_EQ("2 & <3>", Select(R"(//psf:Feature[@name = "psk:JobCopies"]/psf:Value)").Text());
}

TEST_F(XmlDocumentTest, BuildsADocumentFromNothing)
{
    XmlNode root, first, second;
    ASSERT_EQ(S_OK, doc_->CreateElement("p:Root", "urn:p", &root));
    ASSERT_EQ(S_OK, doc_->AppendRoot(root));
    // A second root is refused even when it is the same node.
    EXPECT_EQ(E_INVALIDARG, doc_->AppendRoot(root)) << "one root only";
    ASSERT_EQ(S_OK, doc_->CreateElement("p:A", "urn:p", &first));
    // An empty namespace URI gives an unprefixed element with no declaration.
    ASSERT_EQ(S_OK, doc_->CreateElement("B", "", &second));
    ASSERT_EQ(S_OK, doc_->AppendChild(root, first));
    ASSERT_EQ(S_OK, doc_->AppendChild(root, second));
    const auto children = doc_->DocumentElement().ChildElements();
    ASSERT_EQ(2u, children.size());
    EXPECT_EQ("p:A", children[0].QualifiedName());
    EXPECT_EQ("B", children[1].QualifiedName());
    std::string text;
    ASSERT_EQ(S_OK, doc_->Save(&text));
    // Save writes the XML declaration, a newline, the root with its single namespace declaration
    // and a closing newline.
    EXPECT_EQ("<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n<p:Root xmlns:p=\"urn:p\"><p:A/><B/></p:Root>\n", text);
}

TEST_F(XmlDocumentTest, RemovesAttachedNodesOnly)
{
    LoadTicket();
    XmlNode loose;
    ASSERT_EQ(S_OK, doc_->CreateElement("psf:Feature", kPsf, &loose));
    // A created but unattached node gives S_FALSE, not an error.
    EXPECT_EQ(S_FALSE, doc_->RemoveNode(loose));
    EXPECT_EQ(S_OK, doc_->RemoveNode(Select(R"(//psf:Feature[@name = "psk:PageMediaSize"])")));
    std::vector<XmlNode> left;
    ASSERT_EQ(S_OK, doc_->SelectNodes("//psf:Feature", &left));
    ASSERT_EQ(1u, left.size());
    // Attribute nodes can be removed too; the remaining Option loses its name.
    EXPECT_EQ(S_OK, doc_->RemoveNode(Select("//psf:Option/@name")));
    std::string name;
    EXPECT_FALSE(Select("//psf:Option").GetAttribute("name", &name));
}

TEST_F(XmlDocumentTest, RefusesNodesOfAnotherDocumentAndCycles)
{
    LoadTicket();
    ComPtr<CXmlDocument> other;
    ASSERT_EQ(S_OK, CXmlDocument::Create(other.Put()));
    XmlNode foreign;
    ASSERT_EQ(S_OK, other->CreateElement("x", "", &foreign));
    XmlNode root = doc_->DocumentElement();
    // A node made by another document is refused, as is appending the root below its own
    // descendant. A prefix with an empty namespace URI is also refused.
    EXPECT_EQ(E_INVALIDARG, doc_->AppendChild(root, foreign));
    EXPECT_EQ(E_INVALIDARG, doc_->AppendChild(Select("//psf:Option"), root));
    EXPECT_EQ(E_INVALIDARG, doc_->CreateElement("p:x", "", &foreign));
}

TEST_F(XmlDocumentTest, StreamAndCloneAreCopies)
{
    LoadTicket();
    ComPtr<IStream> stream;
    // The stream is a snapshot: after the removal below it still holds both features, as the
    // reload shows.
    ASSERT_EQ(S_OK, doc_->GetStream(stream.Put()));
    std::string bytes(64, '\0');
    ULONG read = 0;
    // 38 bytes is exactly the length of the XML declaration.
    ASSERT_EQ(S_OK, stream->Read(bytes.data(), 38, &read));
    EXPECT_EQ("<?xml version=\"1.0\" encoding=\"UTF-8\"?>", bytes.substr(0, read));

    ComPtr<CXmlDocument> copy;
    // Clone copies both the tree and the selection map, so copy still finds two features after
    // doc_ loses one.
    ASSERT_EQ(S_OK, doc_->Clone(copy.Put()));
    EXPECT_EQ(S_OK, doc_->RemoveNode(Select("//psf:Feature")));
    std::vector<XmlNode> features;
    ASSERT_EQ(S_OK, copy->SelectNodes("//psf:Feature", &features)) << "selection namespaces travel with the copy";
    EXPECT_EQ(2u, features.size());

    ComPtr<CXmlDocument> reloaded;
    ASSERT_EQ(S_OK, CXmlDocument::Create(reloaded.Put()));
    // Seeks back because reading 38 bytes moved the stream position.
    ASSERT_EQ(S_OK, stream->Seek(0, STREAM_SEEK_SET, nullptr));
    ASSERT_EQ(S_OK, reloaded->Load(stream.Get()));
    ASSERT_EQ(S_OK, reloaded->SetSelectionNamespaces({{"psf", kPsf}}));
    ASSERT_EQ(S_OK, reloaded->SelectNodes("//psf:Feature", &features));
    EXPECT_EQ(2u, features.size()) << "the stream was taken before the removal";
}

TEST_F(XmlDocumentTest, LoadsFromAStreamInSmallPiecesAndInUtf16)
{
    // The text reads tA only after the character reference is expanded. The rows feed UTF-8 one
    // byte at a time and UTF-16 in 1-byte, 3-byte and 1 MiB pieces; 3-byte pieces split code units
    // across reads.
    const std::string body = R"(<a xmlns="urn:a"><b k="v">t&#x41;</b></a>)";
    const std::string text = R"(<?xml version="1.0" encoding="UTF-16"?>)" + body;
    struct Case {
        std::string bytes;
        ULONG perRead;
    } cases[] = {
        {R"(<?xml version="1.0" encoding="UTF-8"?>)" + body, 1},
        {Utf16Bytes(text, false), 1},
        {Utf16Bytes(text, true), 3},
        {Utf16Bytes(text, false), 1 << 20},
    };
    for (const Case& c : cases) {
        CTestStream stream(c.bytes, c.perRead);
        ASSERT_EQ(S_OK, doc_->Load(&stream)) << doc_->ParseError();
        // The map is set again on every row after the new tree is loaded.
        ASSERT_EQ(S_OK, doc_->SetSelectionNamespaces({{"a", "urn:a"}}));
        XmlNode b = Select("/a:a/a:b");
        EXPECT_EQ("tA", b.Text());
        std::string k;
        EXPECT_TRUE(b.GetAttribute("k", &k));
        EXPECT_EQ("v", k);
    }
}

TEST_F(XmlDocumentTest, ParseFailureLeavesAnEmptyDocumentAndALineNumber)
{
    LoadTicket();
    EXPECT_EQ(HRESULT_FROM_WIN32(ERROR_INVALID_DATA), doc_->LoadXml("<a>\n<b>\n</a>"));
    EXPECT_EQ(0u, doc_->ParseError().rfind("line 3, column ", 0)) << doc_->ParseError();
    EXPECT_EQ(std::string::npos, doc_->ParseError().find('\n'));
    EXPECT_FALSE(doc_->DocumentElement());
    std::string text;
    // Save on a document without a tree gives E_PENDING.
    EXPECT_EQ(E_PENDING, doc_->Save(&text));
    EXPECT_EQ(HRESULT_FROM_WIN32(ERROR_INVALID_DATA), doc_->LoadXml(""));

    CTestStream failing(kTicket, 100, 200, E_ACCESSDENIED);
    // A read failure from the stream comes back from Load as is, not as invalid data.
    EXPECT_EQ(E_ACCESSDENIED, doc_->Load(&failing));
    EXPECT_EQ(S_OK, doc_->LoadXml(kTicket));
    // A successful load clears the previous parse error.
    EXPECT_TRUE(doc_->ParseError().empty());
}

} // namespace

// GetNodeXml serialises one element subtree without an XML declaration. Attribute values escape <
// > & and quotes, while non-ASCII UTF-8 bytes are kept as given.
TEST_F(XmlDocumentTest, AnElementIsSerialisedAloneAndCopiedDeep)
{
    XmlNode canvas, glyphs, unattachedLeft;
    ASSERT_EQ(S_OK, doc_->CreateElement("Canvas", "", &canvas));
    ASSERT_EQ(S_OK, doc_->CreateElement("Glyphs", "", &glyphs));
    ASSERT_EQ(S_OK, doc_->SetAttribute(glyphs, "Fill", "", "#C0C0C0"));
    ASSERT_EQ(S_OK, doc_->SetAttribute(glyphs, "UnicodeString", "", "{}{a} <b> & \"c\" \xE7\xA4\xBE\xF0\x9F\x98\x80"));
    ASSERT_EQ(S_OK, doc_->AppendChild(canvas, glyphs));
    std::string xml;
    ASSERT_EQ(S_OK, doc_->GetNodeXml(canvas, &xml));
    EXPECT_EQ("<Canvas><Glyphs Fill=\"#C0C0C0\" UnicodeString=\"{}{a} &lt;b&gt; &amp; &quot;c&quot; \xE7\xA4\xBE\xF0\x9F\x98\x80\"/></Canvas>", xml)
        << "UTF-8 as it stands";

    XmlNode copy;
    // CloneNode copies deeply, so adding Opacity to canvas afterwards leaves the copy's
    // serialisation unchanged.
    ASSERT_EQ(S_OK, doc_->CloneNode(canvas, &copy));
    ASSERT_EQ(S_OK, doc_->SetAttribute(canvas, "Opacity", "", "0.5"));
    std::string copied;
    ASSERT_EQ(S_OK, doc_->GetNodeXml(copy, &copied));
    EXPECT_EQ(xml, copied) << "the copy keeps what the element was";
    ASSERT_EQ(S_OK, doc_->GetNodeXml(canvas, &xml));
    EXPECT_EQ(0u, xml.find("<Canvas Opacity=\"0.5\"><Glyphs"));

    ComPtr<CXmlDocument> other;
    ASSERT_EQ(S_OK, CXmlDocument::Create(other.Put()));
    // Another document refuses doc_'s node, and a null output pointer gives E_POINTER.
    EXPECT_EQ(E_INVALIDARG, other->GetNodeXml(canvas, &xml));
    EXPECT_EQ(E_INVALIDARG, other->CloneNode(canvas, &copy));
    EXPECT_EQ(E_POINTER, doc_->GetNodeXml(canvas, nullptr));
}
