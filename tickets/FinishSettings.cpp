/*
 * Works out from a page ticket what the finisher does: a turn onto transverse paper, a mirror
 * code, and whether cut-out lines are drawn. ReadFinishTicket reads the paper, mirror and poster
 * settings into a FinishTicketReading and stops at the first failing read. AnalyzeFinishTicket
 * takes that reading from a memo when one holds it, copies the settings out, and for transverse
 * paper writes the swapped paper size back.
 */
#include "tickets/FinishSettings.h"

#include <optional>
#include <utility>

#include "framework/TicketDocument.h"
#include "geometry/FinishTurn.h"
#include "platform/com/XDException.h"
#include "tickets/ImageableArea.h"
#include "tickets/MirrorSettings.h"
#include "tickets/PageMediaSizeRecord.h"
#include "tickets/PosterSettings.h"

namespace {

// Orientation codes as compared with the read media orientation.
constexpr std::uint32_t kLandscape = 0;
constexpr std::uint32_t kPortrait = 1;

// Mirror codes by mirror setting (MirrorImageWidth, MirrorImageHeight, None) and reverse (Off, On).
constexpr FinishMirror kMirrorCodes[3][2] = {
    {FinishMirror::FlipHorizontal, FinishMirror::FlipVertical},
    {FinishMirror::FlipVertical, FinishMirror::FlipHorizontal},
    {FinishMirror::None, FinishMirror::HalfTurn},
};

} // namespace

bool FinishSettings::DrawsCutOut() const { return cutOutLines == 1 && HasImageableExtent(imageableArea); }

bool FinishSettings::RewritesPage() const
{
    return transverseTurn == 1 || mirrorCode != FinishMirror::None || DrawsCutOut();
}

namespace {

// The ticket's paper, mirror and poster settings as the finisher takes them, and the paper to
// write for transverse media.
HRESULT ReadFinishTicket(const CTicketDocument& document, CXmlDocument* ticket, FinishTicketReading* reading)
{
    FinishSettings& settings = reading->settings;
    PageMediaSizeRecord& media = reading->turnedMedia;
    MirrorSettings mirror;
    PosterSettings poster;
    HRESULT hr = ReadPageMediaSize(document, &media);
    if (SUCCEEDED(hr))
        hr = ReadMirrorSettings(document, &mirror);
    if (SUCCEEDED(hr))
        hr = ReadPosterSettings(document, &poster);
    if (FAILED(hr))
        return hr;

    settings.cutOutLines = poster.cutOutLine != OffOn::Off ? 1 : 0;
    // A printer that cannot tell its imageable area leaves it all 0: nothing is clipped then.
    if (settings.cutOutLines == 1 &&
        FAILED(QueryImageableArea(settings.ticketStore, settings.privateNamespace, ticket, &settings.imageableArea)))
        settings.imageableArea = {};

    const auto image = static_cast<std::int32_t>(mirror.mirror);
    const auto reverse = static_cast<std::int32_t>(mirror.reverse);
    // An out-of-range mirror or reverse value leaves mirrorCode as *settings had it.
    if (image >= 0 && image < 3 && reverse >= 0 && reverse < 2)
        settings.mirrorCode = kMirrorCodes[image][reverse];

    // A transverse Landscape page gives 2, any other transverse page 1, and a page on plain paper
    // 0.
    settings.transverseTurn = media.transverse ? (media.orientation == kLandscape ? 2 : 1) : 0;
    if (settings.transverseTurn != 0) {
        // The media written back has width and height swapped, e.g. 210 by 297 becomes 297 by 210,
        // and Portrait.
        std::swap(media.width, media.height);
        media.orientation = kPortrait;
    }
    return S_OK;
}

} // namespace

HRESULT AnalyzeFinishTicket(FinishSettings* settings, CXmlDocument* ticket, bool* changed, CFinishTicketMemo* memo)
{
    if (!settings || !ticket || !changed)
        return E_POINTER;
    *changed = false;
    return GuardResult([&] {
        // Even opening the ticket for reading costs: a kept reading needs it only to write.
        std::optional<CTicketDocument> document;
        const FinishTicketReading* kept = memo ? memo->Find(*ticket) : nullptr;
        // Starts from *settings, so the ticket store and namespace carry into the reading and its
        // kept copy.
        FinishTicketReading fresh{*settings, {}};
        if (!kept) {
            document.emplace("PrintTicket", settings->privateNamespace, ticket);
            const HRESULT hr = ReadFinishTicket(*document, ticket, &fresh);
            if (FAILED(hr))
                return hr;
            if (memo)
                memo->Keep(*ticket, fresh);
        }
        const FinishTicketReading& reading = kept ? *kept : fresh;
        *settings = reading.settings;
        // The paper is rewritten even for a kept reading, since the write goes into this ticket;
        // the document is opened only here when the memo spared the read.
        if (settings->transverseTurn != 0) {
            if (!document)
                document.emplace("PrintTicket", settings->privateNamespace, ticket);
            const HRESULT hr = WritePageMediaSize(*document, reading.turnedMedia);
            if (FAILED(hr))
                return hr;
            *changed = true;
        }
        return S_OK;
    });
}
