// What the order filter reads from a ticket, and where the DivideCondition of the pages changes.
#include <gtest/gtest.h>

#include "order/DivideTracker.h"
#include "order/OrderSettings.h"
#include "tests/order/OrderFixtures.h"
#include "tests/ticket/TicketFixtures.h"

namespace {

class OrderSettingsTest : public TicketTest {};

// Long-edge or one-sided duplex undoes a booklet and reads the same as no binding at all, while a
// booklet with no duplex stated still counts as one.
TEST_F(OrderSettingsTest, ABookletIsOneOnlyWhenPrintedOnBothSidesAlongTheShortEdgeOrWithoutDuplex)
{
    struct Row {
        const char* name;
        std::string body;
        OrderSettings expected;
    } rows[] = {
        {"nothing", "", {0, 1, 0, 10, 0}},
        {"left binding", Binding("psk:BindLeft") + Duplex("TwoSidedShortEdge"), {0, 1, 0, 10, 0}},
        {"booklet, short edge", Binding("psk:Booklet") + Duplex("TwoSidedShortEdge"), {1, 4, 0, 10, 0}},
        {"booklet, no duplex", Binding("psk:Booklet"), {1, 4, 0, 10, 0}},
        {"right-to-left booklet, by hand", Binding("drv:BookletReverseFlip") + Duplex("TwoSidedShortEdge", "Manual"),
         {1, 5, 0, 10, 2}},
        {"booklet, long edge", Binding("psk:Booklet") + Duplex("TwoSidedLongEdge"), {0, 1, 0, 10, 0}},
        {"booklet, one-sided", Binding("psk:Booklet") + Duplex("OneSided"), {0, 1, 0, 10, 0}},
        {"booklet in sets of 3 sheets", BookletInSets(3) + Duplex("TwoSidedShortEdge"), {1, 4, 1, 3, 0}},
    };
    for (const Row& row : rows) {
        auto dom = LoadDom(TicketText(row.body));
        std::string before, after;
        // Saving before and after reading proves the reader leaves the ticket unchanged.
        ASSERT_EQ(S_OK, dom->Save(&before));
        OrderSettings settings;
        EXPECT_EQ(S_OK, ReadOrderSettings(dom.Get(), kPrivateKeywordNamespace, &settings)) << row.name;
        EXPECT_EQ(row.expected, settings) << row.name;
        ASSERT_EQ(S_OK, dom->Save(&after));
        EXPECT_EQ(before, after) << row.name << ": the ticket is left as it was";
    }
}

TEST_F(OrderSettingsTest, TheDivideConditionChangesWhenAPageCarriesAnotherText)
{
    struct Row {
        const char* name;
        std::vector<std::string> pages;  // page ticket bodies
        std::vector<bool> changed;
    } rows[] = {
        {"A A B", {DivideCondition("A"), DivideCondition("A"), DivideCondition("B")}, {false, false, true}},
        {"case counts", {DivideCondition("a"), DivideCondition("A")}, {false, true}},
        {"none, then a text", {"", DivideCondition("A"), DivideCondition("A")}, {false, true, false}},
        {"the first page never", {DivideCondition("B")}, {false}},
    };
    for (const Row& row : rows) {
        CDivideTracker tracker(kPrivateKeywordNamespace);
        for (std::size_t i = 0; i < row.pages.size(); ++i) {
            auto dom = LoadDom(TicketText(row.pages[i]));
            EXPECT_EQ(S_OK, tracker.DivideConditionChanged(dom.Get(), TicketScope::Page)) << row.name;
            EXPECT_EQ(row.changed[i], tracker.Changed()) << row.name << ", page " << i + 1;
        }
    }
}

TEST_F(OrderSettingsTest, AJobOrDocumentTicketOnlyClearsTheChange)
{
    CDivideTracker tracker(kPrivateKeywordNamespace);
    auto a = LoadDom(TicketText(DivideCondition("A")));
    auto b = LoadDom(TicketText(DivideCondition("B")));
    ASSERT_EQ(S_OK, tracker.DivideConditionChanged(a.Get(), TicketScope::Page));
    ASSERT_EQ(S_OK, tracker.DivideConditionChanged(b.Get(), TicketScope::Page));
    ASSERT_TRUE(tracker.Changed());
    // A Document scope ticket clears the flag whatever its text.
    EXPECT_EQ(S_OK, tracker.DivideConditionChanged(a.Get(), TicketScope::Document));
    EXPECT_FALSE(tracker.Changed());
    // B matches the last page's text, so no change is seen, even though the document ticket held
    // A.
    EXPECT_EQ(S_OK, tracker.DivideConditionChanged(b.Get(), TicketScope::Page)) << "the document's text is not remembered";
    EXPECT_FALSE(tracker.Changed());
}

}  // namespace
