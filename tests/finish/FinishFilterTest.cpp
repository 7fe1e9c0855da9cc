// The finisher filter in a pipeline of its own, on the built-in printer (Letter, 4233-micron
// margins): which pages it rewrites, the tickets it passes on, and what it refuses.
#include <gtest/gtest.h>

#include "finish/FinishFilter.h"
#include "platform/messages/FilterMessages.h"
#include "tests/finish/FinishTickets.h"
#include "tests/ticket/FilterJobFixtures.h"
#include "tickets/PageMediaSizeRecord.h"

namespace {

using namespace finish_tickets;

// A plain Letter page, 816 x 1056 in the fixed page's 1/96-inch units. The tests expect these
// exact bytes back whenever the finisher leaves a page alone.
constexpr char kPageMarkup[] =
    "<FixedPage xmlns=\"http://schemas.microsoft.com/xps/2005/06\" Width=\"816\" Height=\"1056\">"
    "<Path Data=\"M 10,10 L 100,100\" Stroke=\"#FF000000\"/></FixedPage>";
// A poster tile as the layout filter emits it: a composed page of the paper's size showing one
// piece of the logical page, clipped to the imageable area.
constexpr char kTileMarkup[] =
    "<?xml version=\"1.0\" encoding=\"utf-8\"?><FixedPage Width=\"816.00\" Height=\"1056.00\" xml:lang=\"en-US\" "
    "xmlns=\"http://schemas.microsoft.com/xps/2005/06\"><Canvas RenderTransform=\"2.000000,0.000000,0.000000,2.000000,"
    "-800.000,-16.000\" Clip=\"M 408.00,16.00 L 800.01,16.00 L 800.01,528.01 L 408.00,528.01 Z\"><Path Data=\"M 10,10 "
    "L 800,1000\" Stroke=\"#FF000000\"/></Canvas></FixedPage>";

using Job = FilterTestJob;

// A job of one document; an empty ticket body gives the part no ticket of its own.
Job MakeJob(const std::string& sequenceTicket, const std::vector<std::string>& pageTickets,
            const std::string& markup = kPageMarkup)
{
    // The second ticket body is always empty, so only the sequence ticket and the page tickets
    // differ between tests.
    return MakeFilterTestJob(sequenceTicket, "", pageTickets, markup);
}

// The tests check what the filter returns and then read what reached the pipeline's consumer and
// manager control.
HRESULT RunFilter(const Job& job, TestPipeline* pipeline) { return RunFilterOnJob<CFinishFilter>(job, pipeline); }

// Holds the part URI and the paper size read from a ticket. Both stay at their defaults when no
// DOM could be read.
struct TicketRead {
    std::string uri;
    PageMediaSizeRecord paper;
};

TicketRead ReadTicket(IPartPrintTicket* ticket)
{
    TicketRead read;
    const ComPtr<CXmlDocument> dom = ReadTicketPartDom(ticket, &read.uri);
    // With no DOM the paper fields stay default, so a test checking the width fails with a value
    // mismatch rather than a crash.
    if (!dom)
        return read;
    CTicketDocument document("PrintTicket", kPrivateKeywordNamespace, dom.Get());
    // An EXPECT inside the helper: a ticket without a readable paper size fails the calling test
    // but still returns.
    EXPECT_TRUE(SUCCEEDED(ReadPageMediaSize(document, &read.paper)));
    return read;
}

// Each test gets a fresh pipeline, so the counts of parts sent start from zero.
class FinishFilterTest : public TicketTest {
protected:
    TestPipeline pipeline;
};

// Every page of the job, also those whose ticket reads as the page's before.
TEST_F(FinishFilterTest, TransverseLetterInPortraitIsTurnedOntoTheTurnedPaper)
{
    const Job job = MakeJob("", {Letter("Portrait", true), Letter("Portrait", true), Letter("Portrait", true)});
    ASSERT_EQ(S_OK, RunFilter(job, &pipeline));
    for (const auto& page : job.pages) {
        const std::string& markup = page->Content();
        // The quarter turn maps (x, y) to (1056 - y, x). The page corner (816, 1056) lands at (0,
        // 816), inside the swapped 1056 x 816 page.
        EXPECT_NE(std::string::npos,
                  markup.find("Width=\"1056.00\" Height=\"816.00\"><Canvas RenderTransform=\"0,1,-1,0,1056.00,0\">"))
            << markup;
        const TicketRead ticket = ReadTicket(page->ticket.Get());
        // A URI beginning with "/PT_FI_" means the filter wrote a new ticket part in place of the
        // page's own.
        EXPECT_EQ(0u, ticket.uri.find("/PT_FI_")) << ticket.uri;
        // The paper is Letter's 215900 x 279400 with width and height swapped, while the
        // orientation value stays 1, which the message names Portrait.
        EXPECT_EQ(279400, ticket.paper.width);
        EXPECT_EQ(215900, ticket.paper.height);
        EXPECT_EQ(1u, ticket.paper.orientation) << "Portrait";
    }
    // Every page is sent on, the ones whose ticket repeats the one before as well.
    EXPECT_EQ(3u, pipeline.consumer->Count(SentKind::Page));
}

TEST_F(FinishFilterTest, TransverseLetterInLandscapeChangesOnlyTheTicket)
{
    const Job job = MakeJob("", {Letter("Landscape", true)});
    ASSERT_EQ(S_OK, RunFilter(job, &pipeline));
    // A Landscape page already lies along the turned paper, so only the ticket is rewritten. This
    // matches the empty transform checked for a transverseTurn of 2 in the markup text test.
    EXPECT_EQ(kPageMarkup, job.pages[0]->Content());
    const TicketRead ticket = ReadTicket(job.pages[0]->ticket.Get());
    EXPECT_EQ(0u, ticket.uri.find("/PT_FI_")) << ticket.uri;
    EXPECT_EQ(279400, ticket.paper.width);
    EXPECT_EQ(1u, ticket.paper.orientation) << "Portrait";
}

TEST_F(FinishFilterTest, AMirroredPageIsRewrittenAndKeepsItsTicket)
{
    // The second page reads as the first; the third asks for no mirror.
    const Job job = MakeJob("", {Mirror("MirrorImageWidth", "Off"), Mirror("MirrorImageWidth", "Off"),
                                 Mirror("None", "Off")});
    ASSERT_EQ(S_OK, RunFilter(job, &pipeline));
    for (std::size_t i = 0; i < 2; ++i) {
        // The matrix -1,0,0,1,816 maps x to 816 - x, a mirror about the vertical axis.
        EXPECT_NE(std::string::npos, job.pages[i]->Content().find("<Canvas RenderTransform=\"-1,0,0,1,816.00,0\">"))
            << job.pages[i]->Content();
        // A mirror needs no new ticket, so each page keeps its part /pageN_PT.xml.
        EXPECT_EQ("/page" + std::to_string(i + 1) + "_PT.xml", ReadTicket(job.pages[i]->ticket.Get()).uri)
            << "the ticket did not change";
    }
    // A page whose ticket asks for no mirror and no reverse passes unchanged.
    EXPECT_EQ(kPageMarkup, job.pages[2]->Content());
    // No empty part sent means no new ticket part was created for any page.
    EXPECT_EQ(0u, pipeline.consumer->Count(SentKind::NewEmptyPart));
}

TEST_F(FinishFilterTest, ACutOutTileIsClippedToThePrintersAreaWithNoMirror)
{
    // Both tiles are Portrait Letter without transverse feed; only the cut-out line differs, On
    // for the first and Off for the second.
    const Job job = MakeJob("", {Letter("Portrait", false) + PosterTile("On"), Letter("Portrait", false) + PosterTile("Off")},
                            kTileMarkup);
    ASSERT_EQ(S_OK, RunFilter(job, &pipeline));
    const std::string& cut = job.pages[0]->Content();
    // The built-in printer: 4233 microns all round, Letter's extent 207434 x 270934 microns.
    EXPECT_NE(std::string::npos,
              cut.find("xml:lang=\"en-US\" Width=\"816.00\" Height=\"1056.00\">"
                       "<Canvas Clip=\"M 16.00,16.00 h 784.01 v 1024.02 h -784.01 v -1024.02 z\" ><Canvas RenderTransform="))
        << cut;
    // The cut-out marks are drawn after both canvases close, so the clip and the tile's own
    // transform do not touch them.
    EXPECT_NE(std::string::npos, cut.find("</Canvas></Canvas><Path Stroke=\"#000000\" StrokeThickness=\"0.32\"")) << cut;
    // A finisher turn would begin with "0,", whereas the tile's own transform begins with 2.
    EXPECT_EQ(std::string::npos, cut.find("RenderTransform=\"0,")) << "no turn, no mirror";
    EXPECT_EQ(kTileMarkup, job.pages[1]->Content()) << "a tile without cut-out lines passes as it is";
}

TEST_F(FinishFilterTest, AJobTicketWithoutTransverseModeGetsNoNewPart)
{
    const Job job = MakeJob(Mirror("MirrorImageHeight", "Off"), {""});
    ASSERT_EQ(S_OK, RunFilter(job, &pipeline));
    // Without transverse mode the job ticket needs no new paper, so its part URI stays
    // /seq_PT.xml.
    EXPECT_EQ("/seq_PT.xml", ReadTicket(job.sequence->ticket.Get()).uri);
    EXPECT_EQ(0u, pipeline.consumer->Count(SentKind::NewEmptyPart));
    // The page follows the job's mirror, without a ticket of its own to pass on.
    EXPECT_NE(std::string::npos, job.pages[0]->Content().find("RenderTransform=\"1,0,0,-1,0,1056.00\""));
    EXPECT_EQ(nullptr, job.pages[0]->ticket.Get());
}

TEST_F(FinishFilterTest, ATransverseJobTicketIsPassedOnTurned)
{
    const Job job = MakeJob(Letter("Portrait", true), {""});
    ASSERT_EQ(S_OK, RunFilter(job, &pipeline));
    const TicketRead ticket = ReadTicket(job.sequence->ticket.Get());
    // A turned job ticket is replaced by a part whose URI begins with "/PT_FI_JOB_", and its width
    // takes Letter's height.
    EXPECT_EQ(0u, ticket.uri.find("/PT_FI_JOB_")) << ticket.uri;
    EXPECT_EQ(279400, ticket.paper.width);
    EXPECT_NE(std::string::npos, job.pages[0]->Content().find("Width=\"1056.00\" Height=\"816.00\""));
}

TEST_F(FinishFilterTest, APageWithoutTicketsPassesByteForByte)
{
    // One page has no ticket; the other has Portrait Letter without transverse feed. Neither has
    // anything to rewrite.
    const Job job = MakeJob("", {"", Letter("Portrait", false)});
    ASSERT_EQ(S_OK, RunFilter(job, &pipeline));
    for (const auto& page : job.pages)
        EXPECT_EQ(kPageMarkup, page->Content());
    EXPECT_EQ(0u, pipeline.consumer->Count(SentKind::NewEmptyPart));
    EXPECT_EQ(2u, pipeline.consumer->Count(SentKind::Page));
}

TEST_F(FinishFilterTest, APageWithoutSizeEndsTheJobNamingThePage)
{
    std::vector<FilterMessage> messages;
    // The sink captures the local vector by reference. It is cleared at the end of the test so
    // that later messages do not write into a vector that is gone.
    SetFilterMessageSink([&](const FilterMessage& message) { messages.push_back(message); });
    Job job = MakeJob("", {Mirror("None", "On")});
    // The page keeps a Height but loses its Width.
    job.pages[0]->content->bytes = "<FixedPage xmlns=\"http://schemas.microsoft.com/xps/2005/06\" Height=\"1056\"/>";
    EXPECT_EQ(E_INVALIDARG, RunFilter(job, &pipeline));
    SetFilterMessageSink({});
    EXPECT_EQ(0u, pipeline.consumer->Count(SentKind::Page));
    // A refused page also asks the manager for a shutdown, exactly once, with the same error.
    EXPECT_EQ(std::vector<HRESULT>{E_INVALIDARG}, pipeline.managerControl->ShutdownRequests());
    ASSERT_FALSE(messages.empty());
    // The message begins with the page's part name, so the user learns which page ended the job.
    EXPECT_EQ(0u, messages[0].text.find("/Documents/1/Pages/1.fpage")) << messages[0].text;
}

} // namespace
