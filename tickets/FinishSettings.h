#pragma once
// What the finisher does to one page (or would do, for a job or document ticket): read from the
// ticket by AnalyzeFinishTicket.
#include <cstdint>
#include <string>

#include "framework/PrintTicketStore.h"
#include "framework/TicketMemo.h"
#include "geometry/FinishTurn.h"
#include "tickets/ImageableSizeRecord.h"
#include "tickets/PageMediaSizeRecord.h"

struct FinishSettings {
    // Borrowed: asked for the printer's capabilities when the cut-out lines are on.
    CPrintTicketStore* ticketStore = nullptr;
    std::string privateNamespace;
    // 0 no transverse paper; 1 transverse paper and a page not in Landscape (the page is turned);
    // 2 transverse paper and a Landscape page (only the ticket changes).
    std::int32_t transverseTurn = 0;
    // Flipped left to right or top to bottom, or the half turn.
    FinishMirror mirrorCode = FinishMirror::None;
    // 1 when the page is a poster tile whose cut-out lines are on.
    std::int32_t cutOutLines = 0;
    // Read only when cutOutLines is 1; all 0 when the printer could not tell it.
    ImageableSizeRecord imageableArea;

    // The cut-out clip and marks are drawn: the lines are on and the printer told its imageable
    // area (an all-0 area would clip the whole page away).
    bool DrawsCutOut() const;
    // The page markup changes: a turn onto transverse paper, a mirror image or the cut-out.
    bool RewritesPage() const;
};

// What AnalyzeFinishTicket read from a ticket: the settings, and the paper it writes for
// transverse media. A page filter keeps it while the pages carry the same ticket.
struct FinishTicketReading {
    FinishSettings settings;
    PageMediaSizeRecord turnedMedia;
};
using CFinishTicketMemo = CTicketMemo<FinishTicketReading>;

// Reads the ticket's paper, mirror and poster settings into *settings (whose ticket store and
// namespace are set) and, for transverse paper, writes the turned paper size with Portrait into
// the ticket: *changed tells the ticket was rewritten. The first failing read is returned, the
// ticket then untouched. Null settings, ticket or changed: E_POINTER. With a memo, what it kept
// for the ticket as it stands is taken instead of reading, and what is read is kept.
HRESULT AnalyzeFinishTicket(FinishSettings* settings, CXmlDocument* ticket, bool* changed,
                            CFinishTicketMemo* memo = nullptr);
