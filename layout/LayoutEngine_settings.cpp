// The settings pass of each scope: the engine's own reads, then the processors' records read,
// reconciled and, where the layout changes what later filters must see, written back.
#include <algorithm>
#include <string>

#include "framework/TicketDocument.h"
#include "geometry/NUpGrid.h"
#include "geometry/NUpOrientation.h"
#include "geometry/PosterTiles.h"
#include "layout/LayoutEngine.h"
#include "layout/SettingsVisitor.h"
#include "platform/com/XDException.h"
#include "platform/messages/FilterMessages.h"
#include "tickets/Found.h"
#include "tickets/ImageableSizeRecord.h"
#include "tickets/InputBinSettings.h"
#include "tickets/JobInfoRecord.h"
#include "tickets/PageMediaSizeRecord.h"
#include "tickets/ReconcileDuplexAndBooklet.h"

namespace {

// The N-up the filters after this one read once the pages are composed: one page per sheet.
constexpr NUpSettings kOnePagePerSheet{FeatureState::Job, 1, PresentationDirection::RightBottom, BorderLine::SolidLine, 0};

// The paper as its own imageable area, in its orientation.
ImageableSizeRecord WholePaper(const PageMediaSizeRecord& media)
{
    const bool portrait = PortraitClass(media.orientation);
    const std::int32_t width = portrait ? media.width : media.height;
    const std::int32_t height = portrait ? media.height : media.width;
    return {width, height, 0, 0, width, height};
}

// Sets the written ticket part as the part's own ticket (the sequence's or the document's).
HRESULT SetPartTicket(IUnknown* part, TicketScope scope, IPartPrintTicket* ticket)
{
    if (scope == TicketScope::Job)
        return static_cast<IFixedDocumentSequence*>(part)->SetPrintTicket(ticket);
    return static_cast<IFixedDocument*>(part)->SetPrintTicket(ticket);
}

}  // namespace

HRESULT LayoutEngine::SettingsPass(TicketScope scope, IUnknown* part)
{
    if (!currentTicket)
        return S_OK;
    CTicketDocument ticket("PrintTicket", privateNamespace, currentTicket.Get());
    HRESULT hr = S_OK;
    if (scope == TicketScope::Job)
        hr = JobBaseReads(ticket);
    else if (scope == TicketScope::Page)
        hr = PageBaseReads(ticket);
    if (FAILED(hr))
        return hr;
    SettingsVisitor visitor(scope);
    hr = VisitProcessors(visitor, true);
    if (SUCCEEDED(hr))
        hr = scope == TicketScope::Page ? PageSteps(ticket, visitor) : JobAndDocumentSteps(ticket, visitor, scope, part);
    if (FAILED(hr))
        return hr;
    visitor.pushing = true;
    return VisitProcessors(visitor, false);
}

HRESULT LayoutEngine::JobBaseReads(const CTicketDocument& ticket)
{
    nupProcessor.SetLandscapeRotation90(landscapeRotation == 90);
    JobInfoRecord jobInfo;
    HRESULT hr = ReadJobInfo(ticket, &jobInfo);
    separateTrayMode = jobInfo.separateTrayMode == 1;
    DuplexSettings duplex;
    if (SUCCEEDED(hr))
        hr = ReadDuplexSettings(ticket, &duplex);
    jobFirstPaper = duplex.firstPaper == 1;
    InputBinSettings bins;
    if (SUCCEEDED(hr))
        hr = ReadInputBinSettings(ticket, &bins);
    secondBin = bins.bin[1];
    return Found(hr);
}

HRESULT LayoutEngine::JobAndDocumentSteps(CTicketDocument& ticket, SettingsVisitor& visitor, TicketScope scope,
                                          IUnknown* part)
{
    HRESULT hr = S_OK;
    if (visitor.binding.featureState != FeatureState::Job)
        hr = ReadBindingSettings(ticket, &visitor.binding);
    if (SUCCEEDED(hr) && visitor.duplex.featureState != FeatureState::Job)
        hr = ReadDuplexSettings(ticket, &visitor.duplex);
    if (SUCCEEDED(hr) && visitor.nup.featureState != FeatureState::Job)
        hr = ReadNUpSettings(ticket, &visitor.nup);
    if (FAILED(hr))
        return hr;
    const ReconcileResult changes = ReconcileDuplexAndBooklet(&visitor.duplex, &visitor.binding);
    const bool nupAsked = visitor.nup.pagesPerSheet > 1;
    // 1 composes one page per sheet because of two-sided printing; 0 composes nothing.
    // A sheet never takes more pages than its grid has cells: the largest grid caps the count.
    if (nupAsked)
        visitor.nup.pagesPerSheet = std::min(visitor.nup.pagesPerSheet, NUpGridPresetFor(visitor.nup.pagesPerSheet).pagesPerSheet);
    else
        visitor.nup.pagesPerSheet = visitor.duplex.On() ? 1 : 0;
    bool written = false;
    if (changes.duplexChanged) {
        hr = WriteDuplexSettings(ticket, visitor.duplex);
        written = written || SUCCEEDED(hr);
    }
    if (SUCCEEDED(hr) && changes.bindingChanged) {
        hr = WriteBindingSettings(ticket, visitor.binding);
        written = written || SUCCEEDED(hr);
    }
    // The filters after this one see one page per sheet.
    if (SUCCEEDED(hr) && scope == TicketScope::Job && nupAsked && visitor.nup.featureState == FeatureState::Job) {
        hr = WriteNUpSettings(ticket, kOnePagePerSheet);
        written = written || SUCCEEDED(hr);
    }
    if (FAILED(hr) || !written)
        return hr;
    ComPtr<IPartPrintTicket> ticketPart;
    hr = ticketStore.WriteTicketPart(consumer, ticket.Document(), "LO", ticketPart.Put());
    return SUCCEEDED(hr) ? SetPartTicket(part, scope, ticketPart.Get()) : hr;
}

bool LayoutEngine::RepeatsLastOwnTicket() const
{
    // Page tickets of a job are mostly the same text page after page: what was read from the last
    // one holds, and reading again is dozens of queries a page.
    return ownReadsKnown && ticketStore.PageTicketFromPart() && ticketStore.PageTicketRepeats();
}

HRESULT LayoutEngine::PageBaseReads(const CTicketDocument& ticket)
{
    const bool firstPage = !firstBinKnown;
    const bool inherited = !ticketStore.PageTicketFromPart();
    InputBinSettings bins;
    if ((inherited && inheritedReadsKnown) || RepeatsLastOwnTicket()) {
        // The same ticket as the last page's: the same paper, mirror, bins and section.
        bins = inheritedBins;
        divideTracker.Unchanged();
    } else {
        HRESULT hr = ReadPageMediaSize(ticket, &page.media);
        if (FAILED(hr))
            return hr;
        // Without the printer's word the whole paper is the imageable area: a page of no size
        // would show nothing.
        if (!QueryImageableArea(page.media, &page.imageable))
            page.imageable = WholePaper(page.media);
        hr = ReadMirrorSettings(ticket, &page.mirror);
        if (SUCCEEDED(hr))
            hr = ReadInputBinSettings(ticket, &bins);
        JobInfoRecord jobInfo;
        if (SUCCEEDED(hr))
            hr = ReadJobInfo(ticket, &jobInfo);
        if (FAILED(hr))
            return hr;
        divideTracker.Observe(jobInfo.divideCondition);
        inheritedBins = bins;
    }
    if (firstPage) {
        firstBin = resolvedBin = bins.bin[0];
        firstBinKnown = true;
    } else {
        resolvedBin = secondBin == InputBin::SameTray ? bins.bin[0] : secondBin;
    }
    if (divideTracker.Changed())
        separationCount = 0;
    if (!separationDecided) {
        separationDecided = true;
        if (separateTrayMode)
            separationCount = bindingProcessor.Duplex().On() && jobFirstPaper ? 2 : 1;
    }
    return S_OK;
}

bool LayoutEngine::QueryImageableArea(const PageMediaSizeRecord& media, ImageableSizeRecord* area)
{
    if (const std::optional<HRESULT> kept = imageableAreas.Kept(media, area))
        return *kept == S_OK;
    if (!currentTicket)
        return false;
    // The printer tells the imageable area of the paper the ticket asks for: the page ticket asks
    // for this paper while the capabilities are made, then for the page's own again.
    CTicketDocument ticket("PrintTicket", privateNamespace, currentTicket.Get());
    const bool otherPaper = !(media == page.media);
    HRESULT hr = otherPaper ? WritePageMediaSize(ticket, media) : S_OK;
    ImageableSizeRecord read;
    if (SUCCEEDED(hr))
        hr = ::QueryImageableArea(&ticketStore, privateNamespace, currentTicket.Get(), &read);
    if (otherPaper && FAILED(WritePageMediaSize(ticket, page.media)))
        return false;
    imageableAreas.Keep(media, hr, read);
    if (hr == S_OK)
        *area = read;
    return hr == S_OK;
}

HRESULT LayoutEngine::PageSteps(CTicketDocument& ticket, SettingsVisitor& visitor)
{
    const bool inherited = !ticketStore.PageTicketFromPart();
    if ((inherited && inheritedReadsKnown) || RepeatsLastOwnTicket()) {
        visitor.poster = inheritedPoster;
    } else {
        const HRESULT hr = ReadPosterSettings(ticket, &visitor.poster);
        if (FAILED(hr))
            return hr;
        inheritedPoster = visitor.poster;
        inheritedReadsKnown = inherited;
        ownReadsKnown = !inherited;
    }
    // A poster of a count that is no square grid takes the grid that holds it: the user is told
    // once in the job.
    const std::int32_t sheets = visitor.poster.sheetsPerPage;
    const PosterGrid grid = ChoosePosterGrid(sheets);
    if (sheets >= 1 && grid.Tiles() != sheets && !posterGridWarned) {
        ReportFilterWarning(kLayoutFilterName, "a poster of " + std::to_string(sheets) + " sheets is printed as " +
                                                std::to_string(grid.side) + " x " + std::to_string(grid.side) +
                                                " tiles");
        posterGridWarned = true;
    }
    // No tray separation with posters.
    if (separationCount > 0 && visitor.poster.sheetsPerPage > 0)
        separationCount = 0;
    return S_OK;
}
