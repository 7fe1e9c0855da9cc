// What the order filter reads from a ticket.
#include <gtest/gtest.h>

#include "tests/order/OrderFixtures.h"
#include "tests/ticket/TicketFixtures.h"
#include "tickets/OrderSettings.h"

namespace {

class OrderSettingsTest : public TicketTest {};

// The order settings by the codes of their fields, as the table below gives them.
OrderSettings Order(int mode, int kind, int method, int sheetsPerSet, int duplexMode)
{
    // Each int is cast straight to its enum with no range check, so the table's codes must match
    // the enums' underlying values. For example, Order(1, 4, 1, 3, 0) is mode 1, kind 4, method 1,
    // sets of 3 sheets, duplex mode 0.
    return {static_cast<OrderMode>(mode), static_cast<BindingKind>(kind), static_cast<BookletMethod>(method), sheetsPerSet,
            static_cast<DuplexMode>(duplexMode)};
}

// Every row that is not a booklet, or that is a booklet with long-edge or one-sided duplex,
// expects Order(0, 1, 0, 10, 0), the same as an empty ticket. Only short-edge or absent duplex
// turns psk:Booklet into mode 1 with kind 4. The manual duplex row is the only one expecting
// duplex mode 2.
TEST_F(OrderSettingsTest, ABookletIsOneOnlyWhenPrintedOnBothSidesAlongTheShortEdgeOrWithoutDuplex)
{
    struct Row {
        const char* name;
        std::string body;
        OrderSettings expected;
    } rows[] = {
        {"nothing", "", Order(0, 1, 0, 10, 0)},
        {"left binding", Binding("psk:BindLeft") + Duplex("TwoSidedShortEdge"), Order(0, 1, 0, 10, 0)},
        {"booklet, short edge", Binding("psk:Booklet") + Duplex("TwoSidedShortEdge"), Order(1, 4, 0, 10, 0)},
        {"booklet, no duplex", Binding("psk:Booklet"), Order(1, 4, 0, 10, 0)},
        {"right-to-left booklet, by hand", Binding("drv:BookletReverseFlip") + Duplex("TwoSidedShortEdge", "Manual"),
         Order(1, 5, 0, 10, 2)},
        {"booklet, long edge", Binding("psk:Booklet") + Duplex("TwoSidedLongEdge"), Order(0, 1, 0, 10, 0)},
        {"booklet, one-sided", Binding("psk:Booklet") + Duplex("OneSided"), Order(0, 1, 0, 10, 0)},
        {"booklet in sets of 3 sheets", BookletInSets(3) + Duplex("TwoSidedShortEdge"), Order(1, 4, 1, 3, 0)},
    };
    for (const Row& row : rows) {
        auto dom = LoadDom(TicketText(row.body));
        std::string before, after;
        ASSERT_EQ(S_OK, dom->Save(&before));
        OrderSettings settings;
        // The row name is streamed into each check so a failure shows which row broke.
        EXPECT_EQ(S_OK, ReadOrderSettings(dom.Get(), kPrivateKeywordNamespace, &settings)) << row.name;
        EXPECT_EQ(row.expected, settings) << row.name;
        ASSERT_EQ(S_OK, dom->Save(&after));
        EXPECT_EQ(before, after) << row.name << ": the ticket is left as it was";
    }
}

}  // namespace
