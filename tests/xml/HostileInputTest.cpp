// Documents made to read local files, exhaust memory or the stack, or written in an encoding that
// cannot be read: every reader (DOM, SAX, tree parse) refuses them with a failure result and never
// shows what lies outside the document.
#include <gtest/gtest.h>

#include <unistd.h>

#include <cstdio>
#include <cstdlib>

#include "platform/com/ComPtr.h"
#include "platform/xml/Sax.h"
#include "platform/xml/XmlDocument.h"
#include "platform/xml/XmlTree.h"
#include "tests/xml/RecordingHandler.h"
#include "tests/xml/TestStreams.h"

namespace {

// Marker text written to the outside file; any reader output that contains it shows that outside
// content got in.
constexpr char kSecret[] = "s3cret-from-outside";
// The one failure result every reader here must return for hostile input.
const HRESULT kInvalidData = HRESULT_FROM_WIN32(ERROR_INVALID_DATA);

// A local file holding the secret, removed after the test.
class SecretFile {
public:
    // mkstemp replaces the six X characters in the local buffer with a unique name and opens the
    // file. A failed create or short write is only recorded as a test failure.
    explicit SecretFile(const std::string& content)
    {
        char name[] = "/tmp/xmlsecretXXXXXX";
        const int fd = mkstemp(name);
        EXPECT_GE(fd, 0);
        EXPECT_EQ(static_cast<ssize_t>(content.size()), write(fd, content.data(), content.size()));
        close(fd);
        path_ = name;
    }
    // Deletes the file when the fixture ends, so each test leaves no temporary file behind.
    ~SecretFile() { std::remove(path_.c_str()); }
    const std::string& Path() const { return path_; }

private:
    std::string path_;
};

// Gives depth nested empty a elements; for example, Nested(2) is <a><a></a></a>. Reserving 7
// characters per level covers the 3-character and 4-character tags.
std::string Nested(int depth)
{
    std::string text;
    text.reserve(static_cast<std::size_t>(depth) * 7);
    for (int i = 0; i < depth; ++i)
        text += "<a>";
    for (int i = 0; i < depth; ++i)
        text += "</a>";
    return text;
}

// Nine entity levels each refer ten times to the level below, so lol9 expands to 10^9 copies of
// "lol". It is referenced from both an attribute and the content.
std::string BillionLaughs()
{
    std::string text = "<?xml version=\"1.0\"?><!DOCTYPE lolz [<!ENTITY lol \"lol\">";
    std::string previous = "lol";
    for (int level = 1; level <= 9; ++level) {
        const std::string name = "lol" + std::to_string(level);
        text += "<!ENTITY " + name + " \"";
        for (int i = 0; i < 10; ++i)
            text += "&" + previous + ";";
        text += "\">";
        previous = name;
    }
    return text + "]><lolz a=\"&" + previous + ";\">&" + previous + ";</lolz>";
}

// One 100000-character entity referenced 100000 times: there is no nesting, yet full expansion
// would be 10^10 characters.
std::string QuadraticBlowup()
{
    const std::string big(100000, 'x');
    std::string body;
    for (int i = 0; i < 100000; ++i)
        body += "&big;";
    return "<!DOCTYPE r [<!ENTITY big \"" + big + "\">]><r>" + body + "</r>";
}

// UTF-16 text holding the first half of a surrogate pair and no second half.
std::string LoneSurrogate()
{
    // Each ASCII character becomes itself followed by a zero byte, giving little-endian UTF-16
    // after the FF FE byte order mark. '@' becomes the first half of a surrogate pair instead, and
    // B follows it without the second half.
    const std::string ascii = "<?xml version=\"1.0\" encoding=\"UTF-16\"?><r a=\"x\">A@B</r>";
    std::string bytes = "\xFF\xFE";
    for (const char c : ascii)
        bytes += c == '@' ? std::string{'\0', '\xD8'} : std::string{c, '\0'};
    return bytes;
}

struct HostileCase {
    const char* name;
    std::string text;
};

// Each case either reaches outside the document for the secret file, through a file URL, a bare
// path, a parameter entity or the external subset in dtd, or reaches a network port, nests too
// deep, expands entities without bound or cannot be decoded. 257 levels is one more than the 256
// that NestingWithinTheLimitIsRead accepts.
std::vector<HostileCase> Cases(const SecretFile& secret, const SecretFile& dtd)
{
    const std::string url = "file://" + secret.Path();
    return {
        {"external general entity", "<!DOCTYPE r [<!ENTITY e SYSTEM \"" + url + "\">]><r>&e;</r>"},
        {"external entity by path", "<!DOCTYPE r [<!ENTITY e SYSTEM \"" + secret.Path() + "\">]><r a=\"x\">&e;</r>"},
        {"external parameter entity", "<!DOCTYPE r [<!ENTITY % p SYSTEM \"" + url + "\"> %p;]><r/>"},
        {"external subset declaring the entity", "<!DOCTYPE r SYSTEM \"" + dtd.Path() + "\"><r>&e;</r>"},
        {"network entity", "<!DOCTYPE r [<!ENTITY e SYSTEM \"http://127.0.0.1:9/x\">]><r>&e;</r>"},
        {"nesting 100000 levels", Nested(100000)},
        {"nesting one level too deep", Nested(257)},
        {"billion laughs", BillionLaughs()},
        {"quadratic blowup", QuadraticBlowup()},
        // Found by fuzzing: the parser stopped on these without calling the markup ill-formed.
        {"UCS-4 in a byte order the parser cannot read", std::string("\0<\0\0", 4) + std::string(64, '\0')},
        {"UCS-4 that does not decode",
         std::string("<\0\0\0", 4) + std::string(5, '\0') +
             "e Width=\"816\" Height=\"1056\" xmlns=\"http://schemas.microsoft.com/xps/2005/06\"/>"},
        {"UTF-16 with a lone surrogate", LoneSurrogate()},
    };
}

class HostileInputTest : public ::testing::Test {
protected:
    SecretFile secret_{kSecret};
    // Members are built in declaration order, so secret_ exists before dtd_ uses its path; dtd_
    // declares entity e as the secret file's URL.
    SecretFile dtd_{"<!ENTITY e SYSTEM \"file://" + secret_.Path() + "\">"};
};

TEST_F(HostileInputTest, DomRefusesCleanly)
{
    ComPtr<CXmlDocument> doc;
    ASSERT_EQ(S_OK, CXmlDocument::Create(doc.Put()));
    for (const HostileCase& c : Cases(secret_, dtd_)) {
        CTestStream stream(c.text, 4096);
        EXPECT_EQ(kInvalidData, doc->Load(&stream)) << c.name;
        // A refused load leaves a reason and no root element, so no partial tree remains.
        EXPECT_FALSE(doc->ParseError().empty()) << c.name;
        EXPECT_FALSE(doc->DocumentElement()) << c.name;
    }
}

TEST_F(HostileInputTest, SaxRefusesCleanlyAndShowsNothingFromOutside)
{
    for (const HostileCase& c : Cases(secret_, dtd_)) {
        CTestStream stream(c.text, 4096);
        CRecordingHandler handler;
        std::string message;
        EXPECT_EQ(kInvalidData, ParseSax(&stream, &handler, &message)) << c.name;
        // The message must begin with "line ", as a parser position report does, and the recorded
        // events must never contain the secret.
        EXPECT_EQ(0u, message.rfind("line ", 0)) << c.name << ": " << message;
        EXPECT_EQ(std::string::npos, handler.Events().find(kSecret)) << c.name;
    }
}

TEST_F(HostileInputTest, TreeParseRefusesCleanly)
{
    for (const HostileCase& c : Cases(secret_, dtd_)) {
        std::string error;
        // A null holder marks the failure; the error text must start with a position and must not
        // quote the secret.
        EXPECT_FALSE(ParseXmlTree(c.text, &error)) << c.name;
        EXPECT_EQ(0u, error.rfind("line ", 0)) << c.name << ": " << error;
        EXPECT_EQ(std::string::npos, error.find(kSecret)) << c.name;
    }
}

// Package parts and tickets may carry no document type declaration, not even a harmless one; the
// DOM and SAX readers read an internal subset for its entities.
TEST(DocumentTypeDeclaration, IsRefusedWhereNoneIsAllowed)
{
    const std::string text = "<!DOCTYPE r [<!ENTITY e \"expanded\">]><r>&e;</r>";
    CTestStream readable(text);
    CRecordingHandler reader;
    EXPECT_EQ(S_OK, ParseSax(&readable, &reader));
    EXPECT_NE(std::string::npos, reader.Events().find("expanded"));

    CTestStream refused(text);
    CRecordingHandler refuser;
    std::string message;
    EXPECT_EQ(kInvalidData, ParseSax(&refused, &refuser, XmlDocumentType::kRefused, &message));
    EXPECT_EQ(0u, message.rfind("line 1, column ", 0)) << message;
    EXPECT_NE(std::string::npos, message.find("a document type declaration is not allowed")) << message;
    EXPECT_EQ(std::string::npos, refuser.Events().find("expanded"));

    std::string error;
    EXPECT_FALSE(ParseXmlTree(text, &error));
    // ParseXmlTree refuses the declaration with exactly the message that the refusing SAX read
    // gave.
    EXPECT_EQ(message, error);
    // A SYSTEM declaration with no internal subset is refused as well.
    EXPECT_FALSE(ParseXmlTree("<!DOCTYPE r SYSTEM \"r.dtd\"><r/>", &error));
    EXPECT_NE(std::string::npos, error.find("document type declaration")) << error;
}

// Standard error, while an object of this class lives, goes to a file that Text() reads.
class CStandardErrorCapture {
public:
    // stderr's descriptor is duplicated first so that Restore can put it back. stderr is flushed
    // before dup2 so that output buffered earlier goes to the old target, not into the capture.
    CStandardErrorCapture() : file_(std::tmpfile()), saved_(dup(STDERR_FILENO))
    {
        std::fflush(stderr);
        dup2(fileno(file_), STDERR_FILENO);
    }
    ~CStandardErrorCapture()
    {
        Restore();
        std::fclose(file_);
    }
    // Restores first so that nothing written after this call lands in the file, then reads the
    // file from the start.
    std::string Text()
    {
        Restore();
        std::rewind(file_);
        std::string text;
        for (int c; (c = std::fgetc(file_)) != EOF;)
            text += static_cast<char>(c);
        return text;
    }

private:
    // saved_ becomes -1 after one restore, so the destructor that follows Text() does not reuse a
    // closed descriptor.
    void Restore()
    {
        if (saved_ < 0)
            return;
        std::fflush(stderr);
        dup2(saved_, STDERR_FILENO);
        close(saved_);
        saved_ = -1;
    }

    std::FILE* file_;
    int saved_;
};

// libxml2 reports text that does not decode partly outside the parse ("encoder error" on standard
// error); every reader gives the reason itself and nothing is printed.
TEST(UndecodableText, IsReportedByTheReaderAndNotPrinted)
{
    // Each reader gets a fresh copy of the same bytes. The capture must stay empty, so the reason
    // reaches the caller only through the three returned strings.
    CStandardErrorCapture capture;
    ComPtr<CXmlDocument> doc;
    ASSERT_EQ(S_OK, CXmlDocument::Create(doc.Put()));
    CTestStream domStream(LoneSurrogate(), 4096);
    EXPECT_EQ(kInvalidData, doc->Load(&domStream));
    const std::string domError = doc->ParseError();
    CTestStream saxStream(LoneSurrogate(), 4096);
    CRecordingHandler handler;
    std::string saxError;
    EXPECT_EQ(kInvalidData, ParseSax(&saxStream, &handler, &saxError));
    std::string treeError;
    EXPECT_FALSE(ParseXmlTree(LoneSurrogate(), &treeError));

    EXPECT_EQ("", capture.Text());
    for (const std::string& error : {domError, saxError, treeError})
        EXPECT_NE(std::string::npos, error.find("not valid in the document's encoding")) << error;
}

TEST(XmlTree, AWellFormedDocumentIsATree)
{
    // error starts non-empty so that the test proves a successful parse clears it.
    std::string error = "stale";
    const XmlDocHolder doc = ParseXmlTree("<r xmlns=\"urn:x\"><s a=\"1\"/></r>", &error);
    ASSERT_TRUE(doc) << error;
    EXPECT_TRUE(error.empty());
    const xmlNode* root = xmlDocGetRootElement(doc.get());
    ASSERT_NE(nullptr, root);
    EXPECT_STREQ("r", reinterpret_cast<const char*>(root->name));
    EXPECT_FALSE(ParseXmlTree("<r><s></r>", &error));
    EXPECT_EQ(0u, error.rfind("line 1, column ", 0)) << error;
    // Empty input fails too, with some message.
    EXPECT_FALSE(ParseXmlTree("", &error));
    EXPECT_FALSE(error.empty());
}

TEST_F(HostileInputTest, NestingWithinTheLimitIsRead)
{
    ComPtr<CXmlDocument> doc;
    ASSERT_EQ(S_OK, CXmlDocument::Create(doc.Put()));
    // 256 levels are read by all three readers, one level fewer than the refused Nested(257).
    EXPECT_EQ(S_OK, doc->LoadXml(Nested(256))) << doc->ParseError();
    CTestStream stream(Nested(256));
    CRecordingHandler handler;
    EXPECT_EQ(S_OK, ParseSax(&stream, &handler));
    std::string error;
    EXPECT_TRUE(ParseXmlTree(Nested(256), &error)) << error;
}

} // namespace
