// Where the DivideCondition of the pages changes: read from the page tickets (the order filter)
// or given as read (the layout filter), the same rule.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "tests/order/OrderFixtures.h"
#include "tests/ticket/TicketFixtures.h"
#include "tickets/DivideTracker.h"

namespace {

class DivideTrackerTest : public TicketTest {};

// Each row runs a fresh tracker over its pages in order. After each page, Changed tells whether
// that page's DivideCondition text differs from the text remembered before it. The comparison is
// case-sensitive ("a" then "A" is a change). The first page never reports a change. An empty body
// gives a ticket with no condition, and the first text that follows it still counts as a change.
TEST_F(DivideTrackerTest, TheDivideConditionChangesWhenAPageCarriesAnotherText)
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
            // The message carries the 1-based page number, so a failure points to the exact page
            // of the row.
            EXPECT_EQ(row.changed[i], tracker.Changed()) << row.name << ", page " << i + 1;
        }
    }
}

// A Document-scope ticket clears the pending change, but it does not replace the remembered page
// text. In the last step, page B is still compared with the earlier page B, so it reports no
// change even though the document ticket held A.
TEST_F(DivideTrackerTest, AJobOrDocumentTicketOnlyClearsTheChange)
{
    CDivideTracker tracker(kPrivateKeywordNamespace);
    auto a = LoadDom(TicketText(DivideCondition("A")));
    auto b = LoadDom(TicketText(DivideCondition("B")));
    ASSERT_EQ(S_OK, tracker.DivideConditionChanged(a.Get(), TicketScope::Page));
    ASSERT_EQ(S_OK, tracker.DivideConditionChanged(b.Get(), TicketScope::Page));
    ASSERT_TRUE(tracker.Changed());
    EXPECT_EQ(S_OK, tracker.DivideConditionChanged(a.Get(), TicketScope::Document));
    EXPECT_FALSE(tracker.Changed());
    EXPECT_EQ(S_OK, tracker.DivideConditionChanged(b.Get(), TicketScope::Page)) << "the document's text is not remembered";
    EXPECT_FALSE(tracker.Changed());
}

// Drives the tracker with texts already read instead of DOMs, to check that the same rule applies.
// Unchanged clears the flag without giving a new text. After Reset, the next text is treated as a
// first page: B reports no change, and only C, which differs from B, does.
TEST(DivideTracker, TheConditionsAsReadFollowTheSameRule)
{
    // Each step: 'o' observes the text, 'u' a page with the ticket before, 'r' a new job.
    struct Step {
        char kind;
        std::string condition;
        bool changed;
    };
    struct Row {
        const char* name;
        std::vector<Step> steps;
    } rows[] = {
        {"A A B", {{'o', "A", false}, {'o', "A", false}, {'o', "B", true}}},
        {"case counts", {{'o', "a", false}, {'o', "A", true}}},
        {"the same ticket again is no change", {{'o', "A", false}, {'o', "B", true}, {'u', "", false}}},
        {"a new job starts over", {{'o', "A", false}, {'r', "", false}, {'o', "B", false}, {'o', "C", true}}},
    };
    // A fresh tracker per row keeps one row's remembered text from leaking into the next.
    for (const Row& row : rows) {
        CDivideTracker tracker(kPrivateKeywordNamespace);
        for (std::size_t i = 0; i < row.steps.size(); ++i) {
            const Step& step = row.steps[i];
            if (step.kind == 'o')
                tracker.Observe(step.condition);
            else if (step.kind == 'u')
                tracker.Unchanged();
            else
                tracker.Reset();
            EXPECT_EQ(step.changed, tracker.Changed()) << row.name << ", step " << i + 1;
        }
    }
}

}  // namespace
