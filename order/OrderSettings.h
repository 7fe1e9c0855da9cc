#pragma once
// What the order filter reads from a job or document ticket: whether the job is a booklet, which
// way it reads, whether it is printed in sets of sheets, and whether it is two-sided by hand.
#include <cstdint>
#include <string_view>

#include "platform/com/Hresult.h"
#include "platform/xml/XmlDocument.h"

struct OrderSettings {
    std::int32_t orderMode = 0;       // 0 pages pass through, 1 booklet order
    std::int32_t bookletKind = 0;     // the binding kind: 4 "Booklet", 5 "BookletReverseFlip" in booklet order
    std::int32_t divideIntoSets = 0;  // 1 "DivideIntoSets": a booklet of every sheetsPerSet sheets
    std::int32_t sheetsPerSet = 5;
    std::int32_t duplexMode = 0;      // 2 "Manual"

    friend bool operator==(const OrderSettings&, const OrderSettings&) = default;
};

// Fills settings from the ticket's binding and duplex, reconciled as the layout filter does, so
// that a booklet with one-sided or long-edge printing is no booklet and one without any duplex
// setting is. The ticket is not changed. A failure of the readers leaves settings as they were.
HRESULT ReadOrderSettings(CXmlDocument* ticket, std::string_view privateNamespace, OrderSettings* settings);
