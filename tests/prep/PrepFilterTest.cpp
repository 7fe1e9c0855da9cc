// The preparation filter in a pipeline of its own, on the built-in printer: which parts it
// rewrites, the tickets it passes on, and the pages it leaves alone.
#include <gtest/gtest.h>

#include "prep/PrepFilter.h"
#include "tests/ticket/FilterJobFixtures.h"
#include "tickets/PageScalingRecord.h"

namespace {

// One Letter-sized page, 816 × 1056 units, used as the content of every page MakeJob builds.
constexpr char kPageMarkup[] =
    "<FixedPage xmlns=\"http://schemas.microsoft.com/xps/2005/06\" Width=\"816\" Height=\"1056\">\n"
    "  <Path Data=\"M 10,10 L 100,100\" Stroke=\"#FF000000\"></Path>\n</FixedPage>";

// One integer ScoredProperty in the psk namespace.
std::string Integer(const std::string& name, int value)
{
    return "<psf:ScoredProperty name=\"psk:" + name + "\"><psf:Value xsi:type=\"xsd:integer\">" +
           std::to_string(value) + "</psf:Value></psf:ScoredProperty>";
}

// A PageScaling feature with the named option, then anything put inside after the option, such as
// the paper to fit to.
std::string Scaling(const std::string& option, const std::string& inside = "")
{
    return "<psf:Feature name=\"psk:PageScaling\"><psf:Option name=\"" + option + "\"/>" + inside + "</psf:Feature>";
}

// Letter paper, 215900 × 279400 microns.
const std::string kLetter = "<psf:Feature name=\"psk:PageMediaSize\"><psf:Option name=\"psk:NorthAmericaLetter\">" +
                            Integer("MediaSizeWidth", 215900) + Integer("MediaSizeHeight", 279400) +
                            "</psf:Option></psf:Feature>";
// FitToPaper with A5, 148000 × 210000 microns, as the paper to fit to.
const std::string kFitToA5 = Scaling("drv:FitToPaper", "<psf:Feature name=\"drv:FitMediaSize\"><psf:Option name=\"psk:ISOA5\">" +
                                                           Integer("FitMediaSizeWidth", 148000) +
                                                           Integer("FitMediaSizeHeight", 210000) + "</psf:Option></psf:Feature>");

using Job = FilterTestJob;

// An empty ticket text gives a part without a ticket, as the sequence and page checks below rely
// on.
Job MakeJob(const std::string& sequenceTicket, const std::string& documentTicket,
            const std::vector<std::string>& pageTickets)
{
    return MakeFilterTestJob(sequenceTicket, documentTicket, pageTickets, kPageMarkup);
}

HRESULT RunFilter(const Job& job, TestPipeline* pipeline) { return RunFilterOnJob<CPrepFilter>(job, pipeline); }

struct TicketRead {
    std::string uri;
    PageScalingRecord scaling;
    PageMediaSizeRecord paper;
};

// The scaling and paper of a part's ticket as the next filter would read them.
TicketRead ReadTicket(IPartPrintTicket* ticket)
{
    // A part without a ticket gives default records and an empty uri.
    TicketRead read;
    const ComPtr<CXmlDocument> dom = ReadTicketPartDom(ticket, &read.uri);
    if (!dom)
        return read;
    // Reads the ticket with the private keyword namespace. EXPECT rather than ASSERT, so a bad
    // read is reported and the values read so far are still returned.
    CTicketDocument document("PrintTicket", kPrivateKeywordNamespace, dom.Get());
    EXPECT_EQ(S_OK, ReadPageScaling(document, &read.scaling));
    EXPECT_TRUE(SUCCEEDED(ReadPageMediaSize(document, &read.paper)));
    return read;
}

// Each test starts with a fresh pipeline; the per-page test replaces it with one holding its own
// parts.
class PrepFilterTest : public TicketTest {
protected:
    TestPipeline pipeline;
};

TEST_F(PrepFilterTest, APageWithoutAnyFeaturePassesByteForByte)
{
    // One page without a ticket and one whose ticket gives only the paper. Neither is rewritten,
    // no ticket part is made, and both pages are still sent on.
    const Job job = MakeJob("", "", {"", kLetter});
    ASSERT_EQ(S_OK, RunFilter(job, &pipeline));
    for (const auto& page : job.pages)
        EXPECT_EQ(kPageMarkup, page->Content());
    EXPECT_EQ(0u, pipeline.consumer->Count(SentKind::NewEmptyPart)) << "no ticket part either";
    EXPECT_EQ(2u, pipeline.consumer->Count(SentKind::Page));
}

TEST_F(PrepFilterTest, FitToPaperOnAPageTicketPrintsOnA5AndPassesANeutralTicket)
{
    // Output margins of the Letter paper, each a different number so that a swapped pair would
    // show.
    std::string margins = "<psf:Property name=\"drv:PageMediaSizeData\">";
    for (const auto& [name, value] : {std::pair{"OutMarginLeft", 1000}, {"OutMarginRight", 2000}, {"OutMarginTop", 3000},
                                      {"OutMarginBottom", 4000}})
        margins += std::string("<psf:Property name=\"drv:") + name + "\"><psf:Value xsi:type=\"xsd:integer\">" +
                   std::to_string(value) + "</psf:Value></psf:Property>";
    margins += "</psf:Property>";
    const Job job = MakeJob("", "", {kLetter + kFitToA5 + margins});
    ASSERT_EQ(S_OK, RunFilter(job, &pipeline));
    const std::string& markup = job.pages[0]->Content();
    // 559.38 × 793.71 is A5 in page units: 148000 / 264.58 by 210000 / 264.58.
    EXPECT_NE(std::string::npos, markup.find("Width=\"559.38\" Height=\"793.71\"")) << markup;
    EXPECT_NE(std::string::npos,
              markup.find("<Canvas RenderTransform=\"0.672667,0.000000,0.000000,0.672667,5.24,5.24\" "
                          "Clip=\"M 0.00,0.00 L 816.00,0.00 816.00,1056.00 0.00,1056.00 z\">"))
        << markup;

    const TicketRead ticket = ReadTicket(job.pages[0]->ticket.Get());
    // The rewritten ticket is a new part whose name starts with /PT_SC_.
    EXPECT_EQ(0u, ticket.uri.find("/PT_SC_")) << ticket.uri;
    // Every scaling field is back at its default, not only the mode.
    EXPECT_TRUE(ticket.scaling == PageScalingRecord{}) << "no later stage scales again";
    EXPECT_EQ("ISOA5", ticket.paper.mediaName);
    EXPECT_EQ(148000, ticket.paper.width);
    EXPECT_EQ(210000, ticket.paper.height);
    // The new paper's document margins are what the old paper's output margins were.
    EXPECT_EQ(1000, ticket.paper.documentMarginLeft);
    EXPECT_EQ(2000, ticket.paper.documentMarginRight);
    EXPECT_EQ(3000, ticket.paper.documentMarginTop);
    EXPECT_EQ(4000, ticket.paper.documentMarginBottom);
}

TEST_F(PrepFilterTest, ASequenceTicketThatScalesIsPassedOnNeutral)
{
    // Only the sequence ticket asks for scaling; the page has no ticket.
    const Job job = MakeJob(Scaling("psk:FitApplicationMediaSizeToPageMediaSize"), "", {""});
    ASSERT_EQ(S_OK, RunFilter(job, &pipeline));
    const TicketRead ticket = ReadTicket(job.sequence->ticket.Get());
    // A sequence ticket's new part starts with /PT_SC_JOB_, and a document's with /PT_SC_DOC_.
    EXPECT_EQ(0u, ticket.uri.find("/PT_SC_JOB_")) << ticket.uri;
    EXPECT_EQ(ScalingMode::None, ticket.scaling.mode);

    // The page follows the job's scaling (A4, the printer's paper) but has no ticket to pass on.
    const std::string& markup = job.pages[0]->Content();
    EXPECT_NE(std::string::npos, markup.find("Width=\"793.71\" Height=\"1122.53\"")) << markup;
    EXPECT_EQ(nullptr, job.pages[0]->ticket.Get());
}

TEST_F(PrepFilterTest, ADocumentTicketThatScalesIsPassedOnNeutral)
{
    // CustomSquare with nothing inside, so every square setting is read as its default.
    const Job job = MakeJob("", Scaling("psk:CustomSquare", ""), {""});
    ASSERT_EQ(S_OK, RunFilter(job, &pipeline));
    const TicketRead ticket = ReadTicket(job.document->ticket.Get());
    EXPECT_EQ(0u, ticket.uri.find("/PT_SC_DOC_")) << ticket.uri;
    EXPECT_EQ(ScalingMode::None, ticket.scaling.mode);
    EXPECT_EQ(nullptr, job.sequence->ticket.Get()) << "the sequence had no ticket of its own";
}

TEST_F(PrepFilterTest, AnUnknownOptionReadsAsNoneAndTheTicketIsStillNeutralised)
{
    // CorrectFixedPageSize is set On; the neutral ticket must turn it off along with the mode.
    const std::string correct = "<psf:Property name=\"drv:PageScalingData\"><psf:Property name=\"drv:CorrectFixedPageSize\">"
                                "<psf:Value xsi:type=\"xsd:string\">On</psf:Value></psf:Property></psf:Property>";
    // ShrinkALittle is no known option, so the page gets the None output: Letter size and the
    // identity transform.
    const Job job = MakeJob("", "", {kLetter + Scaling("psk:ShrinkALittle") + correct});
    ASSERT_EQ(S_OK, RunFilter(job, &pipeline));
    const std::string& markup = job.pages[0]->Content();
    EXPECT_NE(std::string::npos, markup.find("Width=\"816.01\" Height=\"1056.01\"")) << markup;
    EXPECT_NE(std::string::npos, markup.find("RenderTransform=\"1.000000,0.000000,0.000000,1.000000,0.00,0.00\""));
    const TicketRead ticket = ReadTicket(job.pages[0]->ticket.Get());
    EXPECT_EQ(ScalingMode::None, ticket.scaling.mode);
    EXPECT_FALSE(ticket.scaling.correctFixedPageSize);
}

TEST_F(PrepFilterTest, APageWithoutSizeEndsTheJobNamingThePage)
{
    // The page keeps Height but loses Width, while its ticket still asks for FitToPaper.
    Job job = MakeJob("", "", {kLetter + kFitToA5});
    job.pages[0]->content->bytes = "<FixedPage xmlns=\"http://schemas.microsoft.com/xps/2005/06\" Height=\"1056\"/>";
    // The job stops: no page reaches the consumer, and the manager is asked once to shut down with
    // the same code.
    EXPECT_EQ(E_INVALIDARG, RunFilter(job, &pipeline));
    EXPECT_EQ(0u, pipeline.consumer->Count(SentKind::Page));
    EXPECT_EQ(std::vector<HRESULT>{E_INVALIDARG}, pipeline.managerControl->ShutdownRequests());
}

} // namespace

namespace {

// Pages without a ticket of their own scale as their document asks, whatever the pages between
// them and the documents before them asked.
TEST_F(PrepFilterTest, EachPageScalesAsItsOwnTicketOrItsDocumentAsks)
{
    // Builds a ticket part from a uri and a ticket body.
    const auto ticket = [](const std::string& uri, const std::string& body) { return MakeTicketPart(uri, TicketText(body)); };
    auto sequence = MakeTestObject<CTestFixedDocumentSequence>("/FixedDocumentSequence.fdseq");
    auto fitted = MakeTestObject<CTestFixedDocument>("/Documents/1/FixedDocument.fdoc",
                                                     ticket("/doc1_PT.xml", kLetter + kFitToA5).Get());
    auto plain = MakeTestObject<CTestFixedDocument>("/Documents/2/FixedDocument.fdoc");
    std::vector<ComPtr<CTestFixedPage>> pages;
    for (int i = 1; i <= 4; ++i) {
        // Pages 1 to 3 belong to the first document and page 4 to the second. Only page 2 has a
        // ticket, and it asks for no scaling.
        pages.push_back(MakeTestObject<CTestFixedPage>(
            "/Documents/" + std::string(i == 4 ? "2" : "1") + "/Pages/" + std::to_string(i) + ".fpage", kPageMarkup,
            i == 2 ? ticket("/page2_PT.xml", Scaling("psk:None")).Get() : nullptr));
    }
    // Parts are sent in order, each document before its pages, with the second document after page
    // 3.
    pipeline = TestPipeline({AsPart(sequence.Get()), AsPart(fitted.Get()), AsPart(pages[0].Get()), AsPart(pages[1].Get()),
                             AsPart(pages[2].Get()), AsPart(plain.Get()), AsPart(pages[3].Get())});
    auto filter = MakeTestObject<CPrepFilter>();
    ASSERT_EQ(S_OK, pipeline.Initialize(filter.Get()));
    // StartOperation runs the filter over the parts the pipeline holds, so the pages are rewritten
    // once it returns.
    ASSERT_EQ(S_OK, filter->StartOperation());

    const std::string a5 = "Width=\"559.38\" Height=\"793.71\"";
    EXPECT_NE(std::string::npos, pages[0]->Content().find(a5)) << pages[0]->Content();
    EXPECT_EQ(kPageMarkup, pages[1]->Content()) << "its own ticket asks for no scaling";
    // Page 3 fits to A5 again: page 2's own ticket does not carry over to the next page.
    EXPECT_NE(std::string::npos, pages[2]->Content().find(a5)) << pages[2]->Content();
    EXPECT_EQ(kPageMarkup, pages[3]->Content()) << "the second document asks for nothing";
    // The fitting document's ticket is replaced with a neutral one too.
    EXPECT_EQ(0u, ReadTicket(fitted->ticket.Get()).uri.find("/PT_SC_DOC_"));
}

} // namespace
