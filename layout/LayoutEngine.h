#pragma once
// All the state of the layout filter for one job: the settings read from the tickets, the three
// processors, the output plan of the current logical page, the composed page being filled, the
// printed sides and the tray separation. The filter's hooks hand every part to it.
#include <cstdint>
#include <optional>
#include <string>
#include <vector>

#include "parts/NewPagePart.h"
#include "framework/PrintTicketStore.h"
#include "layout/BindingProcessor.h"
#include "layout/ComposedPage.h"
#include "layout/NUpProcessor.h"
#include "layout/PosterProcessor.h"
#include "layout/SheetEntry.h"
#include "platform/com/ComPtr.h"
#include "platform/pipeline/XpsDocumentFlow.h"
#include "platform/xml/XmlDocument.h"
#include "tickets/DivideTracker.h"
#include "tickets/ImageableArea.h"
#include "tickets/InputBinSettings.h"
#include "tickets/PosterSettings.h"

// The name the layout filter's messages carry.
inline constexpr char kLayoutFilterName[] = "layoutfilter";

class CTicketDocument;
class SettingsVisitor;

class LayoutEngine {
public:
    // store and privateNamespace belong to the filter, which outlives the engine.
    LayoutEngine(CPrintTicketStore& store, const std::string& privateNamespace);
    ~LayoutEngine();
    LayoutEngine(const LayoutEngine&) = delete;
    LayoutEngine& operator=(const LayoutEngine&) = delete;

    // The next filter; null until the filter connected.
    void SetConsumer(IXpsDocumentConsumer* nextFilter) { consumer = nextFilter; }

    // A new job: everything reset, the job ticket read (and rewritten for the filters after this
    // one), the sequence sent. Null: E_POINTER.
    HRESULT OnFixedDocumentSequence(IFixedDocumentSequence* sequence);
    // The document ticket read; the document is sent unless job-level N-up already sent the first.
    HRESULT OnFixedDocument(IFixedDocument* document);
    // The logical page planned, placed and emitted: passed on, composed, or with blank sides.
    // E_PENDING without a consumer.
    HRESULT OnFixedPage(IFixedPage* page);
    // The open composed page closed and sent.
    HRESULT OnEndOfParts();

    // The LandscapeRotation property: 90 or 270 (the initial value).
    std::int32_t landscapeRotation = 270;

private:
    enum class EmittedKind { SeparationBlank, FillBlank, ComposedPage, PosterTile, PassedPage };

    void Reset();
    // Every processor (or the active ones) accepts visitor, in the order binding, N-up, poster.
    HRESULT VisitProcessors(LayoutVisitor& visitor, bool activeOnly);

    // LayoutEngine_settings.cpp
    HRESULT SettingsPass(TicketScope scope, IUnknown* part);
    HRESULT JobBaseReads(const CTicketDocument& ticket);
    HRESULT PageBaseReads(const CTicketDocument& ticket);
    // Whether this page's own ticket repeats the last page's, whose reads are known.
    bool RepeatsLastOwnTicket() const;
    HRESULT JobAndDocumentSteps(CTicketDocument& ticket, SettingsVisitor& visitor, TicketScope scope, IUnknown* part);
    HRESULT PageSteps(CTicketDocument& ticket, SettingsVisitor& visitor);
    // The printer's imageable area of media, asked once per paper in the job; the page ticket
    // keeps the page's own paper. False when the printer cannot tell.
    bool QueryImageableArea(const PageMediaSizeRecord& media, ImageableSizeRecord* area);

    // LayoutEngine_plan.cpp
    HRESULT Plan();
    HRESULT Transform();

    // LayoutEngine_emit.cpp
    HRESULT Emit();
    HRESULT EmitBlank(bool fromSeparation, ComPtr<IFixedPage>* sent);
    HRESULT EmitContent(const SheetEntry& entry, const Gdiplus::Matrix& sheet, bool closeAfter, ComPtr<IFixedPage>* sent);
    // Completes the open composed page; *closed receives it, to be sent by the caller.
    HRESULT CloseOpenPage(ComPtr<IFixedPage>* closed);
    HRESULT PageNamespace(std::string* uri);
    // The ticket of an emitted page: ticket edited for kind, written as a part and set on target.
    HRESULT WriteEmittedTicket(IFixedPage* target, CXmlDocument* ticket, EmittedKind kind);

    CPrintTicketStore& ticketStore;
    const std::string& privateNamespace;
    IXpsDocumentConsumer* consumer = nullptr;

    ComPtr<CXmlDocument> currentTicket;
    ComPtr<CXmlDocument> savedBlankTicket;
    ComPtr<IFixedPage> currentPage;
    std::string currentPageName;

    std::int32_t separationCount = 0;
    bool separationDecided = false;
    bool separateTrayMode = false;
    bool jobFirstPaper = false;
    CDivideTracker divideTracker;
    InputBin firstBin = InputBin::AutoSelect;
    InputBin secondBin = InputBin::SameTray;
    InputBin resolvedBin = InputBin::AutoSelect;
    bool firstBinKnown = false;
    // A poster count that is no square grid was told in this job.
    bool posterGridWarned = false;

    SheetRecord page;
    SheetRecord sheetAfter;
    SheetRecord sheetBefore;
    std::vector<SheetEntry> outputPlan;
    ComposedPage openPage;
    bool pageOpen = false;

    BindingProcessor bindingProcessor;
    NUpProcessor nupProcessor;
    PosterProcessor posterProcessor;

    // A page without a ticket of its own has the document's settings: what the last such page
    // read serves the next ones, until a document or a page with its own ticket comes.
    bool inheritedReadsKnown = false;
    // The same reads, made from the last page's own ticket (see RepeatsLastOwnTicket).
    bool ownReadsKnown = false;
    InputBinSettings inheritedBins;
    PosterSettings inheritedPoster;
    // The ticket part of the last composed page or poster tile made from a page without a ticket
    // of its own: the next such page of the kind on the same paper and bin gets the same ticket,
    // written once.
    ComPtr<IPartPrintTicket> sharedComposedTicket;
    EmittedKind sharedKind = EmittedKind::ComposedPage;
    // The ticket part of the current page's poster tiles, once the first tile has it.
    ComPtr<IPartPrintTicket> tileTicket;
    SheetRecord sharedSheet;
    std::optional<InputBin> sharedBin;
    // The printer's imageable area of each paper met in the job.
    CImageableAreaCache imageableAreas;
    // Names of the new pages: unique in the job and the same on every run.
    CNewPartNames partNames;
    // The markup namespace of the job's pages, read from the first page that needs it.
    std::string markupNamespace;
};
