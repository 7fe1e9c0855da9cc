/*
 * Turns ticket text into streams, calls the PrintTicket provider with them and hands the results
 * back as text, with libxml2 XPath queries and a file reader for the checks. Merge and
 * Capabilities open a provider for the named printer, feed it streams made by StreamOf, read the
 * output back with TextOf and close the provider again; MergeWith does only the middle step, on a
 * provider the caller keeps open. TestPrinterName registers the embedded description once per
 * process, on its first call. A gtest listener, installed during static initialization, compares
 * the live BSTR count at the start and end of every test. Failures inside the helpers are recorded
 * with EXPECT, so the caller still gets a result it can inspect.
 */
#include "tests/printticket/TicketTestSupport.h"

#include <fstream>
#include <sstream>

#include <gtest/gtest.h>
#include <libxml/parser.h>
#include <libxml/xpath.h>
#include <libxml/xpathInternals.h>

#include "platform/com/ComPtr.h"

namespace pttest {

namespace {

// Wraps text in a stream for the provider to read; a failed creation is recorded against the
// current test instead of ending it.
ComPtr<IStream> StreamOf(const std::string& text)
{
    ComPtr<IStream> stream;
    EXPECT_EQ(CreateStreamOnText(text, stream.Put()), S_OK);
    return stream;
}

// Rewinds to the start first, so the whole stream is read wherever the last write left the
// position.
std::string TextOf(IStream* stream)
{
    stream->Seek(0, STREAM_SEEK_SET, nullptr);
    std::string text;
    EXPECT_EQ(ReadStreamToEnd(stream, &text), S_OK);
    return text;
}

// The description registered by TestPrinterName. CustomMediaSize takes its width and height from
// parameters with ranges 76200 to 297000 and 127000 to 431800. The N-up options have no names and
// differ only by PagesPerSheet. Both binding options share one gutter parameter. Copies run from 1
// to 99, and the stamp text defaults to empty with at most 8 characters.
constexpr char kTestPrinter[] = R"(<?xml version="1.0"?>
<PrinterDescription xmlns="http://schemas.xpschain.org/printing/2026/printer-description"
    xmlns:k="http://schemas.microsoft.com/windows/2003/08/printing/printschemakeywords"
    xmlns:p="http://schemas.xpschain.org/printing/2026/keywords" name="Test Printer" version="1">
  <ImageableMargins left="3000" top="5000" right="7000" bottom="11000"/>
  <Feature name="k:PageMediaSize">
    <Option name="k:ISOA4" default="true">
      <ScoredProperty name="k:MediaSizeWidth" integer="210000"/>
      <ScoredProperty name="k:MediaSizeHeight" integer="297000"/>
    </Option>
    <Option name="k:ISOA5">
      <ScoredProperty name="k:MediaSizeWidth" integer="148000"/>
      <ScoredProperty name="k:MediaSizeHeight" integer="210000"/>
    </Option>
    <Option name="k:NorthAmericaLetter">
      <ScoredProperty name="k:MediaSizeWidth" integer="215900"/>
      <ScoredProperty name="k:MediaSizeHeight" integer="279400"/>
    </Option>
    <Option name="k:CustomMediaSize">
      <ScoredProperty name="k:MediaSizeWidth" parameter="k:PageMediaSizeMediaSizeWidth"/>
      <ScoredProperty name="k:MediaSizeHeight" parameter="k:PageMediaSizeMediaSizeHeight"/>
    </Option>
  </Feature>
  <Parameter name="k:PageMediaSizeMediaSizeWidth" type="integer" default="210000" min="76200" max="297000"/>
  <Parameter name="k:PageMediaSizeMediaSizeHeight" type="integer" default="297000" min="127000" max="431800"/>
  <Feature name="k:PageOrientation">
    <Option name="k:Portrait" default="true"/><Option name="k:Landscape"/>
    <Option name="k:ReversePortrait"/><Option name="k:ReverseLandscape"/>
  </Feature>
  <Feature name="k:PageResolution">
    <Option name="p:Resolution600x600" default="true">
      <ScoredProperty name="k:ResolutionX" integer="600"/><ScoredProperty name="k:ResolutionY" integer="600"/>
    </Option>
    <Option name="p:Resolution300x300">
      <ScoredProperty name="k:ResolutionX" integer="300"/><ScoredProperty name="k:ResolutionY" integer="300"/>
    </Option>
  </Feature>
  <Feature name="k:JobNUpAllDocumentsContiguously">
    <Option default="true"><ScoredProperty name="k:PagesPerSheet" integer="1"/></Option>
    <Option><ScoredProperty name="k:PagesPerSheet" integer="2"/></Option>
    <Option><ScoredProperty name="k:PagesPerSheet" integer="4"/></Option>
    <Feature name="k:PresentationDirection"><Option name="k:RightBottom"/><Option name="k:BottomRight"/></Feature>
  </Feature>
  <Feature name="k:JobBindAllDocuments">
    <Property name="p:BindingOptionControl" string="On"/>
    <Option name="k:BindLeft" default="true"><ScoredProperty name="k:BindingGutter" parameter="k:JobBindAllDocumentsGutter"/></Option>
    <Option name="k:Booklet"><ScoredProperty name="k:BindingGutter" parameter="k:JobBindAllDocumentsGutter"/></Option>
  </Feature>
  <Parameter name="k:JobBindAllDocumentsGutter" type="integer" default="0" min="0" max="203200" unit="microns"/>
  <Parameter name="k:JobCopiesAllDocuments" type="integer" default="1" min="1" max="99"/>
  <Parameter name="p:JobStampText" type="string" default="" maxLength="8"/>
  <Feature name="k:PageInputBin"><Option name="k:AutoSelect" default="true"/><Option name="p:Tray1"/></Feature>
  <Property name="p:JobInfoData"><Property name="p:CodePage" integer="1252"/></Property>
</PrinterDescription>
)";

// Every error message the provider hands out is a BSTR the caller frees: none may outlive a test.
class CLiveStringCheck : public ::testing::EmptyTestEventListener {
    // Takes the count before the test body runs, so strings alive from earlier tests or from setup
    // outside the test are not blamed on it.
    void OnTestStart(const ::testing::TestInfo&) override { before_ = SysLiveStringCount(); }
    void OnTestEnd(const ::testing::TestInfo&) override { EXPECT_EQ(SysLiveStringCount(), before_) << "BSTRs left alive"; }
    std::int64_t before_ = 0;
};

// The lambda runs during static initialization, so the listener is in place before any test
// starts; gtest's listener list takes ownership of the new object. The constant exists only to
// make that happen.
const bool kLiveStringCheckInstalled = [] {
    ::testing::UnitTest::GetInstance()->listeners().Append(new CLiveStringCheck);
    return true;
}();

} // namespace

const char* TestPrinterName()
{
    // A function-local static is initialized once, even with concurrent callers, so registration
    // runs only on the first call. A failure is recorded in whichever test called first and is not
    // retried.
    static const bool registered = [] {
        std::string name;
        std::string error;
        EXPECT_EQ(PTRegisterPrinterDescriptionXml(kTestPrinter, &name, &error), S_OK) << error;
        EXPECT_EQ(name, "Test Printer");
        return true;
    }();
    (void)registered;
    // The literal must match the description's name attribute; the check above catches a mismatch
    // on the first call.
    return "Test Printer";
}

// The body and extraNamespaces are pasted in verbatim, so extraNamespaces must already be
// attribute text such as xmlns:x="...". The root always declares psf, psk, xsi, xsd and xc and
// carries version="1".
std::string Ticket(const std::string& body, const std::string& extraNamespaces)
{
    return std::string("<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n<psf:PrintTicket xmlns:psf=\"") + kPsf +
           "\" xmlns:psk=\"" + kPsk +
           "\" xmlns:xsi=\"http://www.w3.org/2001/XMLSchema-instance\" xmlns:xsd=\"http://www.w3.org/2001/XMLSchema\" "
           "xmlns:xc=\"" + kPrivateKeywordNamespace + "\" " + extraNamespaces + " version=\"1\">" + body +
           "</psf:PrintTicket>";
}

CallResult MergeWith(HPTPROVIDER provider, const std::string& base, const std::string& delta, EPrintTicketScope scope)
{
    CallResult result;
    ComPtr<IStream> out;
    // The output stream grows in memory; the provider writes the merged ticket into it.
    CreateStreamOnHGlobal(out.Put());
    // CBstr frees the message when it goes out of scope, which keeps the per-test BSTR count
    // balanced.
    CBstr message;
    result.hr = PTMergeAndValidatePrintTicket(provider, StreamOf(base).Get(), StreamOf(delta).Get(), scope, out.Get(),
                                              message.Put());
    // The output is read even when the merge failed, so text holds whatever was written before the
    // failure.
    result.text = TextOf(out.Get());
    result.message = message.Utf8();
    return result;
}

CallResult Merge(const char* printer, const std::string& base, const std::string& delta, EPrintTicketScope scope)
{
    HPTPROVIDER provider = nullptr;
    // Opens a fresh version 1 provider for each call, so nothing carries over from one merge to
    // the next; MergeWith is for tests that need the same provider across calls.
    EXPECT_EQ(PTOpenProvider(printer, 1, &provider), S_OK);
    CallResult result = MergeWith(provider, base, delta, scope);
    EXPECT_EQ(PTCloseProvider(provider), S_OK);
    return result;
}

CallResult Capabilities(const char* printer, const std::string& ticket)
{
    CallResult result;
    HPTPROVIDER provider = nullptr;
    EXPECT_EQ(PTOpenProvider(printer, 1, &provider), S_OK);
    ComPtr<IStream> out;
    CreateStreamOnHGlobal(out.Put());
    CBstr message;
    // Same open, call, read and close sequence as Merge, but asks for the capabilities that follow
    // from the given ticket.
    result.hr = PTGetPrintCapabilities(provider, StreamOf(ticket).Get(), out.Get(), message.Put());
    result.text = TextOf(out.Get());
    result.message = message.Utf8();
    EXPECT_EQ(PTCloseProvider(provider), S_OK);
    return result;
}

std::string DefaultTicket(const char* printer)
{
    std::string ticket;
    // On failure the result is an empty string, and the failed call is recorded in the test.
    EXPECT_EQ(PTGetDefaultPrintTicket(printer, &ticket), S_OK);
    return ticket;
}

// The expression is wrapped in string(). A node set yields the string value of its first node in
// document order, a number comes out as text (count(...) gives "18"), and an empty node set gives
// "", the same as a node whose value is empty.
std::string XPath(const std::string& document, const std::string& expression)
{
    xmlDocPtr doc = xmlReadMemory(document.data(), static_cast<int>(document.size()), nullptr, nullptr,
                                  XML_PARSE_NONET | XML_PARSE_NOERROR | XML_PARSE_NOWARNING);
    if (!doc)
        return "<unparsable>";
    xmlXPathContextPtr context = xmlXPathNewContext(doc);
    // Only psf, psk and xc are bound, so an expression using any other prefix fails and yields
    // "<bad xpath>".
    xmlXPathRegisterNs(context, BAD_CAST "psf", BAD_CAST kPsf);
    xmlXPathRegisterNs(context, BAD_CAST "psk", BAD_CAST kPsk);
    xmlXPathRegisterNs(context, BAD_CAST "xc", BAD_CAST kPrivateKeywordNamespace);
    xmlXPathObjectPtr value = xmlXPathEvalExpression(BAD_CAST ("string(" + expression + ")").c_str(), context);
    std::string text = value && value->stringval ? reinterpret_cast<const char*>(value->stringval) : "<bad xpath>";
    // Frees in the reverse order of creation; the result no longer depends on the document once it
    // has been copied into text.
    xmlXPathFreeObject(value);
    xmlXPathFreeContext(context);
    xmlFreeDoc(doc);
    return text;
}

std::string ReadFile(const std::string& path)
{
    // Binary mode returns the bytes unchanged, which matters for the byte-for-byte comparison with
    // the built-in description. A file that cannot be opened yields an empty string.
    std::ifstream file(path, std::ios::binary);
    std::ostringstream content;
    content << file.rdbuf();
    return content.str();
}

} // namespace pttest
