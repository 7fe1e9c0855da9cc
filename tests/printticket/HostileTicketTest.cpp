// Tickets built to attack the parser are refused cleanly, and nothing outside them is read.
#include <unistd.h>

#include <cstdio>
#include <cstdlib>
#include <fstream>
#include <tuple>

#include <gtest/gtest.h>

#include "tests/printticket/TicketTestSupport.h"

using namespace pttest;

namespace {

class SecretFile {
public:
    SecretFile()
    {
        // mkstemp rewrites the trailing XXXXXX in place to make a unique name, so the template
        // must be a writable array and not a pointer to a literal.
        char name[] = "/tmp/printticket-secretXXXXXX";
        const int fd = mkstemp(name);
        // A constructor cannot use gtest's fatal ASSERT_ macros, so failures here are recorded and
        // construction carries on.
        EXPECT_GE(fd, 0);
        const std::string secret = "TOP-SECRET-7d1e";
        // A short write would leave only part of the marker on disk and weaken every later "marker
        // is absent" check, so the byte count must equal the whole string.
        EXPECT_EQ(write(fd, secret.data(), secret.size()), static_cast<ssize_t>(secret.size()));
        close(fd);
        // path_ is taken only after mkstemp has filled in the unique name.
        path_ = name;
    }
    // Each test removes its marker file when the SecretFile goes out of scope, so runs never share
    // or leave behind a secret file.
    ~SecretFile() { std::remove(path_.c_str()); }
    const std::string& Path() const { return path_; }
    // This must stay equal to the text written in the constructor. Outputs are searched for it,
    // and finding it would show that the file's contents were pulled into a ticket.
    static constexpr char kSecret[] = "TOP-SECRET-7d1e";

private:
    std::string path_;
};

// Builds a normal ticket around body, then splices the declaration in front of the root element.
// Anything before "<psf:PrintTicket" stays first, and the DOCTYPE sits between it and the root,
// where a parser would look for one.
std::string WithDoctype(const std::string& doctype, const std::string& body)
{
    std::string ticket = Ticket(body);
    const auto root = ticket.find("<psf:PrintTicket");
    return ticket.substr(0, root) + doctype + "\n" + ticket.substr(root);
}

// name becomes the gtest parameter name. make builds the hostile ticket from the path of that
// test's secret file.
struct HostileCase {
    const char* name;
    std::string (*make)(const std::string& secretPath);
};

class HostileTickets : public ::testing::TestWithParam<HostileCase> {};

// Every row must be refused by merge with a message naming the document type declaration.
// Capabilities must also fail, and neither output may contain the marker.
TEST_P(HostileTickets, AreRefusedWithoutReadingTheFile)
{
    const SecretFile secret;
    const std::string ticket = GetParam().make(secret.Path());
    // The loop runs exactly once, with the hostile ticket as the delta over an empty base.
    for (const std::string& delta : {ticket}) {
        const CallResult merged = Merge(kDefaultPrinterName, Ticket(""), delta);
        // The merge has to stop at the DOCTYPE itself, with ERROR_INVALID_DATA and no output text,
        // rather than resolve any entity and fail later.
        EXPECT_EQ(merged.hr, HRESULT_FROM_WIN32(ERROR_INVALID_DATA));
        EXPECT_NE(merged.message.find("document type declaration"), std::string::npos) << merged.message;
        EXPECT_EQ(merged.message.find(SecretFile::kSecret), std::string::npos);
        EXPECT_TRUE(merged.text.empty());
    }
    // For capabilities the test only requires some failure code and the marker's absence from the
    // returned text.
    const CallResult caps = Capabilities(kDefaultPrinterName, ticket);
    EXPECT_TRUE(FAILED(caps.hr));
    EXPECT_EQ(caps.text.find(SecretFile::kSecret), std::string::npos);
}

INSTANTIATE_TEST_SUITE_P(
    Table, HostileTickets,
    ::testing::Values(
        HostileCase{"ExternalGeneralEntity",
                    [](const std::string& path) {
                        // The entity points at the secret file through a file URL and is used
                        // inside a string value, so a resolving parser would copy the file's text
                        // into xc:Leak.
                        return WithDoctype("<!DOCTYPE psf:PrintTicket [<!ENTITY secret SYSTEM \"file://" + path + "\">]>",
                                           "<psf:Property name=\"xc:Leak\"><psf:Value xsi:type=\"xsd:string\">&secret;</psf:Value></psf:Property>");
                    }},
        HostileCase{"ExternalParameterEntity",
                    [](const std::string& path) {
                        // A parameter entity is referenced straight inside the internal subset, so
                        // loading it needs no element content at all. Its system id here is a bare
                        // path without a scheme.
                        return WithDoctype("<!DOCTYPE psf:PrintTicket [<!ENTITY % secret SYSTEM \"" + path + "\"> %secret;]>", "");
                    }},
        HostileCase{"ExternalSubset",
                    [](const std::string& path) { return WithDoctype("<!DOCTYPE psf:PrintTicket SYSTEM \"" + path + "\">", ""); }},
        HostileCase{"EntityExpansion",
                    [](const std::string&) {
                        // Builds a11 as ten references to a10, and so on down to a0 = "lol". Each
                        // entity is first declared with a placeholder of ten '&' characters.
                        std::string doctype = "<!DOCTYPE psf:PrintTicket [<!ENTITY a0 \"lol\">";
                        for (int i = 1; i < 12; ++i)
                            doctype += "<!ENTITY a" + std::to_string(i) + " \"" + std::string(10, '&') + "\">";
                        // Each pass replaces the earliest placeholder still present, which belongs
                        // to entity i because a1 to a(i-1) were filled on earlier passes. The
                        // inserted "&aN;" references never hold ten '&' in a row, so they are not
                        // mistaken for a placeholder.
                        for (int i = 1; i < 12; ++i) {
                            std::string refs;
                            for (int j = 0; j < 10; ++j)
                                refs += "&a" + std::to_string(i - 1) + ";";
                            const std::string placeholder = std::string(10, '&');
                            doctype.replace(doctype.find(placeholder), placeholder.size(), refs);
                        }
                        // Fully expanded, &a11; would be 10^11 copies of "lol", that is 3×10^11
                        // characters.
                        return WithDoctype(doctype + "]>", "<psf:Property name=\"xc:Boom\"><psf:Value>&a11;</psf:Value></psf:Property>");
                    }}),
    [](const ::testing::TestParamInfo<HostileCase>& row) { return std::string(row.param.name); });

// The parser must reject the ticket with a message that gives a line position, and produce no
// output.
TEST(HostileTickets, DeepNestingFailsCleanly)
{
    constexpr int kDepth = 20000;  // within the size limit, far beyond the nesting limit
    std::string body;
    body.reserve(kDepth * 40);
    // Each level adds a 26-character open tag and a 15-character close tag, about 820000
    // characters in all for 20000 levels.
    for (int i = 0; i < kDepth; ++i)
        body += "<psf:Property name=\"xc:P\">";
    for (int i = 0; i < kDepth; ++i)
        body += "</psf:Property>";
    const CallResult merged = Merge(kDefaultPrinterName, Ticket(""), Ticket(body));
    EXPECT_EQ(merged.hr, HRESULT_FROM_WIN32(ERROR_INVALID_DATA));
    EXPECT_NE(merged.message.find("line"), std::string::npos) << merged.message;
    EXPECT_TRUE(merged.text.empty());
}

TEST(HostileTickets, NestingWithinTheLimitIsAccepted)
{
    // The outer property plus 100 nested ones make 101 levels, which must be accepted. Only the
    // inner 100 are named xc:P, hence the expected count.
    std::string body = "<psf:Property name=\"xc:Outer\">";
    for (int i = 0; i < 100; ++i)
        body += "<psf:Property name=\"xc:P\">";
    for (int i = 0; i < 100; ++i)
        body += "</psf:Property>";
    body += "</psf:Property>";
    const CallResult merged = Merge(kDefaultPrinterName, Ticket(""), Ticket(body));
    EXPECT_EQ(merged.hr, S_OK) << merged.message;
    EXPECT_EQ(XPath(merged.text, "count(//psf:Property[@name='xc:P'])"), "100");
}

TEST(HostileTickets, MarkupInValuesIsWrittenEscaped)
{
    // The source holds escaped markup. Reading the merged output back through XPath gives the
    // decoded text, so the merged ticket has to be well-formed with the value re-escaped.
    const CallResult merged = Merge(kDefaultPrinterName, Ticket(""), Ticket(R"(
        <psf:Property name="xc:Note"><psf:Value xsi:type="xsd:string">a &lt;b&gt; &amp; "c"</psf:Value></psf:Property>)"));
    ASSERT_EQ(merged.hr, S_OK) << merged.message;
    EXPECT_EQ(XPath(merged.text, "//psf:Property[@name='xc:Note']/psf:Value"), "a <b> & \"c\"");
}

// count features in the private namespace that no printer describes: kept through every merge.
std::string UndescribedFeatures(int count, const std::string& stem)
{
    std::string body;
    for (int i = 0; i < count; ++i)
        body += "<psf:Feature name=\"xc:" + stem + std::to_string(i) + "\"><psf:Option name=\"xc:On\"/></psf:Feature>";
    return Ticket(body);
}

// Thousands of features the printer does not describe are merged by name lookups, not by walks
// along the ticket: all are kept once, the delta's before the base's, the delta's option winning.
TEST(HostileTickets, ThousandsOfUndescribedFeaturesAreKeptOnce)
{
    // The base holds xc:F0 to xc:F5999 and the delta xc:F0 to xc:F2999. The first "xc:On" in the
    // delta is xc:F0's option, as the check on xc:F0 below confirms.
    const std::string base = UndescribedFeatures(6000, "F");
    std::string delta = UndescribedFeatures(3000, "F");
    delta.replace(delta.find("xc:On"), 5, "xc:Off");
    const CallResult merged = Merge(kDefaultPrinterName, base, delta);
    ASSERT_EQ(merged.hr, S_OK) << merged.message;
    // The 3000 names in both tickets merge into one feature each, so 6000 remain.
    EXPECT_EQ(XPath(merged.text, "count(/psf:PrintTicket/psf:Feature[starts-with(@name, 'xc:F')])"), "6000");
    EXPECT_EQ(XPath(merged.text, "/psf:PrintTicket/psf:Feature[@name='xc:F0']/psf:Option/@name"), "xc:Off");
    // xc:F2999 is the delta's last feature and xc:F3000 the first base-only one. They sit next to
    // each other, so the delta's features come first and the rest of the base follows.
    EXPECT_EQ(XPath(merged.text, "name(/psf:PrintTicket/psf:Feature[@name='xc:F2999']/following-sibling::*[1])"), "psf:Feature");
    EXPECT_EQ(XPath(merged.text, "/psf:PrintTicket/psf:Feature[@name='xc:F2999']/following-sibling::*[1]/@name"), "xc:F3000");
}

// Every ticket the provider takes or gives is at most 1 MiB.
TEST(HostileTickets, TicketsBeyondTheSizeLimitAreRefused)
{
    const std::string huge = UndescribedFeatures(20000, "F");
    ASSERT_GT(huge.size(), kMaxPrintTicketSize);
    // Each row puts the oversized ticket in one role. rfind(role, 0) == 0 checks that the message
    // begins with that role's name.
    for (const auto& [base, delta, role] : {std::tuple{Ticket(""), huge, "the delta ticket"},
                                           std::tuple{huge, Ticket(""), "the base ticket"}}) {
        const CallResult merged = Merge(kDefaultPrinterName, base, delta);
        EXPECT_EQ(merged.hr, HRESULT_FROM_WIN32(ERROR_INVALID_DATA));
        EXPECT_EQ(merged.message.rfind(role, 0), 0u) << merged.message;
        EXPECT_NE(merged.message.find("larger than 1 MiB"), std::string::npos) << merged.message;
        EXPECT_TRUE(merged.text.empty());
    }
    // Two tickets within the limit whose union is not.
    const std::string half = UndescribedFeatures(9000, "A");
    const CallResult merged = Merge(kDefaultPrinterName, half, UndescribedFeatures(9000, "B"));
    // Each input alone is under the limit, so the refusal has to come from the size of the merged
    // result, and the message must begin with "the merged ticket".
    ASSERT_LT(half.size(), kMaxPrintTicketSize);
    EXPECT_EQ(merged.hr, HRESULT_FROM_WIN32(ERROR_INVALID_DATA));
    EXPECT_EQ(merged.message.rfind("the merged ticket", 0), 0u) << merged.message;
    EXPECT_TRUE(merged.text.empty());
}

} // namespace
