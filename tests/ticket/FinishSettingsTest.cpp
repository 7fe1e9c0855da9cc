// The finisher's ticket rules: what AnalyzeFinishTicket reads from a ticket and how it rewrites
// the paper of transverse media.
#include <gtest/gtest.h>

#include "tests/finish/FinishTickets.h"
#include "tests/ticket/TicketFixtures.h"
#include "tickets/FinishSettings.h"
#include "tickets/PageMediaSizeRecord.h"

namespace {

using namespace finish_tickets;

struct AnalyzeCase {
    const char* name;
    std::string body;
    std::int32_t transverseTurn;
    std::int32_t mirrorCode;
    std::int32_t cutOutLines;
    bool changed;
};

// transverseTurn is 1 for Portrait and ReversePortrait on transverse paper and 2 for Landscape;
// only those transverse rows report a changed ticket. mirrorCode is 1 for width and 2 for height,
// reverse swaps the two, and reverse alone gives 3.
std::vector<AnalyzeCase> AnalyzeCases()
{
    return {
        {"NothingToDo", Letter("Portrait", false), 0, 0, 0, false},
        {"TransversePortraitIsTurned", Letter("Portrait", true), 1, 0, 0, true},
        {"TransverseLandscapeChangesTheTicketOnly", Letter("Landscape", true), 2, 0, 0, true},
        {"TransverseReversePortraitIsTurned", Letter("ReversePortrait", true), 1, 0, 0, true},
        {"MirrorWidth", Mirror("MirrorImageWidth", "Off"), 0, 1, 0, false},
        {"MirrorWidthReversed", Mirror("MirrorImageWidth", "On"), 0, 2, 0, false},
        {"MirrorHeight", Mirror("MirrorImageHeight", "Off"), 0, 2, 0, false},
        {"MirrorHeightReversed", Mirror("MirrorImageHeight", "On"), 0, 1, 0, false},
        {"ReverseAloneIsAHalfTurn", Mirror("None", "On"), 0, 3, 0, false},
        {"CutOutLineOn", PosterTile("On"), 0, 0, 1, false},
        {"CutOutLineOff", PosterTile("Off"), 0, 0, 0, false},
        {"AllAtOnce", Letter("Portrait", true) + Mirror("MirrorImageWidth", "Off") + PosterTile("On"), 1, 1, 1, true},
    };
}

class AnalyzeFinishTicketTest : public testing::TestWithParam<AnalyzeCase> {};

TEST_P(AnalyzeFinishTicketTest, ReadsTheSettings)
{
    const AnalyzeCase& row = GetParam();
    auto ticket = LoadDom(TicketText(row.body));
    FinishSettings settings;
    settings.privateNamespace = kPrivateKeywordNamespace;
    // Starts as true so the test shows that AnalyzeFinishTicket actually writes false when nothing
    // changes.
    bool changed = true;
    ASSERT_EQ(S_OK, AnalyzeFinishTicket(&settings, ticket.Get(), &changed));
    EXPECT_EQ(row.transverseTurn, settings.transverseTurn);
    EXPECT_EQ(row.mirrorCode, static_cast<std::int32_t>(settings.mirrorCode));
    EXPECT_EQ(row.cutOutLines, settings.cutOutLines);
    EXPECT_EQ(row.changed, changed);

    // Reads the paper back from the same DOM, so the test sees the rewrite that
    // AnalyzeFinishTicket made in place.
    CTicketDocument document("PrintTicket", kPrivateKeywordNamespace, ticket.Get());
    PageMediaSizeRecord media;
    ASSERT_TRUE(SUCCEEDED(ReadPageMediaSize(document, &media)));
    // When the ticket changed, Letter (215900 by 279400) comes back with its sides swapped, 279400
    // wide by 215900 high, with orientation code 1 and the Letter name kept.
    if (row.changed) {
        // Letter fed sideways: the ticket asks for the turned paper, upright.
        EXPECT_EQ(279400, media.width);
        EXPECT_EQ(215900, media.height);
        EXPECT_EQ(1u, media.orientation) << "Portrait";
        EXPECT_EQ("NorthAmericaLetter", media.mediaName);
    } else {
        // Without a change, Letter keeps its width of 215900.
        EXPECT_EQ(215900, media.width);
    }
}

// Each row's name becomes the suffix of its test name, so names must be unique and valid as
// identifiers.
INSTANTIATE_TEST_SUITE_P(Tickets, AnalyzeFinishTicketTest, testing::ValuesIn(AnalyzeCases()),
                         [](const auto& row) { return std::string(row.param.name); });

// DrawsCutOut needs both a cut-out line and a non-empty imageable area. RewritesPage follows it
// for a tile. A transverse turn of 2 on its own rewrites nothing.
TEST(FinishSettingsTest, WithoutAnImageableAreaNothingIsCutOut)
{
    FinishSettings settings;
    settings.cutOutLines = 1;
    EXPECT_FALSE(settings.DrawsCutOut()) << "an all-0 area would clip the whole page away";
    EXPECT_FALSE(settings.RewritesPage());
    settings.imageableArea = {215900, 279400, 4233, 4233, 207431, 270930};
    EXPECT_TRUE(settings.DrawsCutOut());
    EXPECT_TRUE(settings.RewritesPage()) << "a tile is rewritten with no mirror and no turn";
    // Resets to a default record so the turn is tested with no cut-out line or area left over.
    settings = FinishSettings{};
    settings.transverseTurn = 2;
    EXPECT_FALSE(settings.RewritesPage()) << "a Landscape page on transverse paper keeps its markup";
}

// With no ticket store the printer's capabilities cannot be queried. The cut-out setting is still
// read, but the area stays default-constructed and nothing is drawn.
TEST(FinishSettingsTest, ACutOutLineWithoutCapabilitiesLeavesTheAreaEmpty)
{
    auto ticket = LoadDom(TicketText(PosterTile("On")));
    FinishSettings settings;  // no ticket store: the printer cannot be asked
    settings.privateNamespace = kPrivateKeywordNamespace;
    bool changed = false;
    ASSERT_EQ(S_OK, AnalyzeFinishTicket(&settings, ticket.Get(), &changed));
    EXPECT_EQ(1, settings.cutOutLines);
    EXPECT_EQ(ImageableSizeRecord{}, settings.imageableArea);
    EXPECT_FALSE(settings.DrawsCutOut());
}

// Each of the three pointers is checked on its own, and each null one gives E_POINTER.
TEST(FinishSettingsTest, NullArgumentsAreRefused)
{
    FinishSettings settings;
    bool changed = false;
    auto ticket = LoadDom(TicketText(""));
    EXPECT_EQ(E_POINTER, AnalyzeFinishTicket(nullptr, ticket.Get(), &changed));
    EXPECT_EQ(E_POINTER, AnalyzeFinishTicket(&settings, nullptr, &changed));
    EXPECT_EQ(E_POINTER, AnalyzeFinishTicket(&settings, ticket.Get(), nullptr));
}

} // namespace
