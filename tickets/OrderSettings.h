#pragma once
// What the order filter reads from a job or document ticket: whether the job is a booklet, which
// way it reads, whether it is printed in sets of sheets, and whether it is two-sided by hand.
#include <cstdint>
#include <string_view>

#include "platform/com/Hresult.h"
#include "platform/xml/XmlDocument.h"
#include "tickets/BindingSettings.h"
#include "tickets/DuplexSettings.h"

// Whether the order filter holds the pages back to put them in booklet order.
enum class OrderMode : std::int32_t { PassThrough = 0, Booklet = 1 };

struct OrderSettings {
    OrderMode orderMode = OrderMode::PassThrough;
    BindingKind bookletKind = BindingKind::BindBottom;  // Booklet or BookletReverseFlip in booklet order
    BookletMethod divideIntoSets = BookletMethod::AllPagesAtOnce;  // DivideIntoSets: a booklet of every sheetsPerSet sheets
    std::int32_t sheetsPerSet = 5;
    DuplexMode duplexMode = DuplexMode::None;

    friend bool operator==(const OrderSettings&, const OrderSettings&) = default;
};

// Fills settings from the ticket's binding and duplex, reconciled as the layout filter does, so
// that a booklet with one-sided or long-edge printing is no booklet and one without any duplex
// setting is. The ticket is not changed. A failure of the readers leaves settings as they were.
HRESULT ReadOrderSettings(CXmlDocument* ticket, std::string_view privateNamespace, OrderSettings* settings);
