// The layout filter's page flow through the part loop: what it passes on, what it composes, where
// blank sides go, the bins of tray separation, and the tickets it rewrites.
#include <gtest/gtest.h>

#include "layout/LayoutFilter.h"
#include "tests/layout/LayoutJobRun.h"
#include "tickets/BindingSettings.h"
#include "tickets/DuplexSettings.h"
#include "tickets/InputBinSettings.h"
#include "tickets/JobInfoRecord.h"
#include "tickets/NUpSettings.h"
#include "tickets/PageMediaSizeRecord.h"

namespace {

TEST(LayoutEngine, AOneSidedJobWithoutFeaturesPassesEveryPageUnchanged)
{
    // An empty job ticket, three pages, one document. Pages keep their own part names, no parts
    // are added, and each keeps the markup it came with and no ticket.
    const JobRun run = RunJob({"", {"", "", ""}, 1});
    ASSERT_EQ(run.result, S_OK);
    EXPECT_EQ(run.sentPages, (std::vector<std::string>{"/Documents/1/Pages/1.fpage", "/Documents/1/Pages/2.fpage", "/Documents/1/Pages/3.fpage"}));
    EXPECT_TRUE(run.newParts.empty());
    for (std::size_t i = 0; i < run.pages.size(); ++i) {
        ComPtr<IPartBase> base;
        ASSERT_EQ(run.pages[i]->QueryInterface(IPartBase::kIid, base.PutVoid()), S_OK);
        EXPECT_EQ(ContentOf(base.Get()), PageMarkup(static_cast<int>(i + 1)));
        EXPECT_EQ(TicketText(run.pages[i].Get()), "");
    }
}

TEST(LayoutEngine, ATwoSidedJobWithoutNUpGivesOneComposedPagePerPage)
{
    // With two-sided printing, each page becomes a composed LO_NUpPage_n part even at one page per
    // side.
    const JobRun run = RunJob({Duplex(), {"", "", ""}, 1});
    ASSERT_EQ(run.result, S_OK);
    EXPECT_EQ(run.sentPages, (std::vector<std::string>{"/LO_NUpPage_0.xml", "/LO_NUpPage_1.xml", "/LO_NUpPage_2.xml"}));
    for (std::size_t i = 0; i < run.pages.size(); ++i) {
        ComPtr<IPartBase> base;
        ASSERT_EQ(run.pages[i]->QueryInterface(IPartBase::kIid, base.PutVoid()), S_OK);
        const std::string markup = ContentOf(base.Get());
        // 793.71 × 1122.53 is 210 × 297 mm in 1/96 inch.
        EXPECT_EQ(markup.rfind(R"(<?xml version="1.0" encoding="utf-8"?><FixedPage Width="793.71" Height="1122.53")", 0), 0u)
            << "the printer's default paper, A4: " << markup;
        // PageMarkup of page n holds "M 0,0 L n,1", so this checks that composed page i embeds
        // source page i+1, in order.
        EXPECT_NE(markup.find("M 0,0 L " + std::to_string(i + 1) + ",1"), std::string::npos) << markup;
        const std::string ticket = TicketText(run.pages[i].Get());
        EXPECT_NE(ticket.find("JobSettingData"), std::string::npos) << ticket;
        EXPECT_EQ(ReadTicket<DuplexSettings>(ticket, ReadDuplexSettings).kind, DuplexKind::TwoSidedLongEdge);
    }
    // Pages without tickets of their own, on the same sheet and bin, share one ticket part.
    std::vector<std::string> tickets;
    for (const auto& page : run.pages) {
        ComPtr<IPartPrintTicket> ticket;
        ASSERT_EQ(page->GetPrintTicket(ticket.Put()), S_OK);
        tickets.emplace_back();
        ASSERT_EQ(ticket->GetUri(&tickets.back()), S_OK);
    }
    EXPECT_EQ(tickets, std::vector<std::string>(3, tickets.front()));
}

TEST(LayoutEngine, ALandscapePageIsTurnedOntoThePortraitSheetOfTheJobsFirstPage)
{
    const std::string landscape = "<psf:Feature name=\"psk:PageOrientation\"><psf:Option name=\"psk:Landscape\"/></psf:Feature>";
    struct Row {
        int rotation;
        const char* turn;  // the start of the second page's RenderTransform
    };
    // The fourth JobSpec value is the rotation. 0 and 270 turn the landscape page the same way and
    // 90 the opposite way, while the first, portrait page keeps the identity transform.
    const Row rows[] = {{0, "0.000000,-1.000000,1.000000,0.000000,"}, {270, "0.000000,-1.000000,1.000000,0.000000,"},
                        {90, "0.000000,1.000000,-1.000000,0.000000,"}};
    for (const Row& row : rows) {
        const JobRun run = RunJob({Duplex(), {"", landscape}, 1, row.rotation});
        ASSERT_EQ(run.result, S_OK);
        ASSERT_EQ(run.pages.size(), 2u);
        ComPtr<IPartBase> first, second;
        ASSERT_EQ(run.pages[0]->QueryInterface(IPartBase::kIid, first.PutVoid()), S_OK);
        ASSERT_EQ(run.pages[1]->QueryInterface(IPartBase::kIid, second.PutVoid()), S_OK);
        EXPECT_NE(ContentOf(first.Get()).find("RenderTransform=\"1.000000,0.000000,0.000000,1.000000,0.000,0.000\""), std::string::npos);
        const std::string markup = ContentOf(second.Get());
        EXPECT_NE(markup.find(std::string("<FixedPage Width=\"793.71\" Height=\"1122.53\"")), std::string::npos) << markup;
        EXPECT_NE(markup.find(std::string("RenderTransform=\"") + row.turn), std::string::npos) << row.rotation << ": " << markup;
    }
}

// Two-up, two-sided. With the change at page 6, pages 1–5 fill sides 0–2 and side 2 is a front, so
// its back becomes LO_Empty_3 and page 6 starts side 4. With the change at page 4, pages 1–3 end
// on back side 1, so page 4 starts a front without a blank.
TEST(LayoutEngine, ADivideConditionChangePlansAFlushAndTheBackSideBlank)
{
    struct Row {
        int changeAt;  // first page of the new section
        std::vector<std::string> sent;
    };
    const Row rows[] = {
        {6, {"/LO_NUpPage_0.xml", "/LO_NUpPage_1.xml", "/LO_NUpPage_2.xml", "/LO_Empty_3.xml", "/LO_NUpPage_4.xml"}},
        {4, {"/LO_NUpPage_0.xml", "/LO_NUpPage_1.xml", "/LO_NUpPage_2.xml"}},
    };
    for (const Row& row : rows) {
        JobSpec spec{NUp(2) + Duplex(), {}, 1};
        for (int page = 1; page <= row.changeAt; ++page)
            spec.pageTickets.push_back(JobSettingData({{"DivideCondition", page < row.changeAt ? "A" : "B"}}));
        const JobRun run = RunJob(spec);
        ASSERT_EQ(run.result, S_OK);
        EXPECT_EQ(run.sentPages, row.sent) << "change at page " << row.changeAt;
    }
}

TEST(LayoutEngine, TraySeparationGivesTheFirstPartsTheFirstPagesBin)
{
    struct Row {
        const char* mode;
        const char* duplexMode;
        std::vector<std::string> sent;
        std::vector<std::int32_t> bins;  // first bin of each sent page's ticket
    };
    // DuplexPrintFirstPaper gives both sides of the first sheet the first pages' bin.
    // DuplexPrintFirstPage gives it only to side 0, with a blank back, when the mode is Automatic.
    // Manual adds no blank. -1 marks the blank part, whose ticket is not read.
    const Row rows[] = {
        {"DuplexPrintFirstPaper", "Automatic", {"/LO_NUpPage_0.xml", "/LO_NUpPage_1.xml", "/LO_NUpPage_2.xml"}, {2, 2, 3}},
        {"DuplexPrintFirstPage", "Automatic", {"/LO_NUpPage_0.xml", "/LO_Empty_1.xml", "/LO_NUpPage_2.xml", "/LO_NUpPage_3.xml"}, {2, -1, 3, 3}},
        {"DuplexPrintFirstPage", "Manual", {"/LO_NUpPage_0.xml", "/LO_NUpPage_1.xml", "/LO_NUpPage_2.xml"}, {2, 3, 3}},
    };
    for (const Row& row : rows) {
        const std::string job = std::string("<psf:Feature name=\"psk:JobDuplexAllDocumentsContiguously\"><psf:Option name=\"psk:TwoSidedLongEdge\">"
                                            "<psf:ScoredProperty name=\"psk:DuplexMode\"><psf:Value xsi:type=\"xsd:string\">") +
                                row.duplexMode + "</psf:Value></psf:ScoredProperty></psf:Option></psf:Feature>"
                                "<psf:Property name=\"xc:JobDuplexData\"><psf:Property name=\"xc:TraySeparationMode\"><psf:Value xsi:type=\"xsd:string\">" +
                                row.mode + "</psf:Value></psf:Property></psf:Property>" + JobSettingData({{"SeparateTrayMode", "On"}}) +
                                "<psf:Feature name=\"xc:JobInput2ndBin\"><psf:Option name=\"xc:Tray2\"/></psf:Feature>";
        const std::string firstBin = "<psf:Feature name=\"psk:PageInputBin\"><psf:Option name=\"xc:Tray1\"/></psf:Feature>";
        const JobRun run = RunJob({job, {firstBin, firstBin, firstBin}, 1});
        ASSERT_EQ(run.result, S_OK);
        EXPECT_EQ(run.sentPages, row.sent) << row.mode << " " << row.duplexMode;
        // Bounded by both sizes, so a mismatch in the sent list above cannot index past either
        // vector.
        for (std::size_t i = 0; i < run.pages.size() && i < row.bins.size(); ++i) {
            if (row.bins[i] < 0)
                continue;
            const std::string ticket = TicketText(run.pages[i].Get());
            EXPECT_EQ(static_cast<std::int32_t>(ReadTicket<InputBinSettings>(ticket, ReadInputBinSettings).bin[0]), row.bins[i])
                << row.mode << " " << row.duplexMode << " part " << i;
            // The pages after this filter are separated already.
            EXPECT_EQ(ReadTicket<JobInfoRecord>(ticket, ReadJobInfo).separateTrayMode, 0u) << ticket;
        }
    }
}

TEST(LayoutEngine, ABookletWithOneSidedPrintingIsRewrittenAsLeftBinding)
{
    // The job ticket is complete (the printer's one-sided default included), so a booklet asked
    // for alone meets one-sided printing.
    const std::string booklet = "<psf:Feature name=\"psk:JobBindAllDocuments\"><psf:Option name=\"psk:Booklet\"/>"
                                "<psf:Feature name=\"xc:BindingGutterControl\"><psf:Option name=\"xc:On\"/></psf:Feature></psf:Feature>";
    // The rewrite shows in the sequence ticket as BindLeft with the gutter off. The pages are not
    // composed and keep their own names.
    const JobRun run = RunJob({booklet + Duplex("OneSided"), {"", ""}, 1});
    ASSERT_EQ(run.result, S_OK);
    ASSERT_TRUE(run.sequence);
    const BindingSettings binding = ReadTicket<BindingSettings>(TicketText(run.sequence.Get()), ReadBindingSettings);
    EXPECT_EQ(binding.kind, BindingKind::BindLeft);
    EXPECT_EQ(binding.gutterControl, OffOn::Off);
    EXPECT_EQ(run.sentPages, (std::vector<std::string>{"/Documents/1/Pages/1.fpage", "/Documents/1/Pages/2.fpage"}));
}

TEST(LayoutEngine, JobLevelNUpSendsOnlyTheFirstDocumentAndLeavesOnePagePerSheetInTheJobTicket)
{
    // Six pages in two documents at 4-up. Only the first document part is sent, the six pages fill
    // two sheets, and the sequence ticket then reads one page per sheet.
    const JobRun run = RunJob({NUp(4), {"", "", "", "", "", ""}, 2});
    ASSERT_EQ(run.result, S_OK);
    EXPECT_EQ(run.sentDocuments, (std::vector<std::string>{"/Documents/1/FixedDocument.fdoc"}));
    EXPECT_EQ(run.sentPages, (std::vector<std::string>{"/LO_NUpPage_0.xml", "/LO_NUpPage_1.xml"}));
    EXPECT_EQ(ReadTicket<NUpSettings>(TicketText(run.sequence.Get()), ReadNUpSettings).pagesPerSheet, 1);
}

TEST(LayoutEngine, NUpComposesTheSheetsOfItsGridOnTheTurnedPaperWithTheirBorders)
{
    struct Row {
        const char* name;
        std::string jobTicket;
        std::size_t pages;
        std::size_t sheets;
        const char* header;   // the start of each composed page
        const char* border;   // in its markup, or empty: no Path
        int orientation;      // of the sheet in the composed page's ticket
    };
    // 2-, 6- and 8-up fill landscape sheets (3 pages → 2, 7 → 2, 9 → 2). 9-up fits 9 pages on one
    // portrait sheet. The orientation read back is 0 for the landscape rows and 1 for the portrait
    // row.
    const Row rows[] = {
        {"2-up", NUpWith(2, "RightBottom", "None"), 3, 2, "<FixedPage Width=\"1122.53\" Height=\"793.71\"", "", 0},
        {"6-up", NUpWith(6, "RightBottom", "SolidLine"), 7, 2, "<FixedPage Width=\"1122.53\" Height=\"793.71\"",
         "<Path Stroke=\"#000000\" StrokeThickness=\"0.30\" Data=\"M ", 0},
        {"9-up", NUpWith(9, "BottomLeft", "BreakLine"), 9, 1, "<FixedPage Width=\"793.71\" Height=\"1122.53\"",
         "<Path Stroke=\"#000000\" StrokeDashArray=\"6.39 6.39\" StrokeThickness=\"0.30\" Data=\"M ", 1},
        {"8-up", NUpWith(8, "BottomRight", "None"), 9, 2, "<FixedPage Width=\"1122.53\" Height=\"793.71\"", "", 0},
    };
    for (const Row& row : rows) {
        const JobRun run = RunJob({row.jobTicket, std::vector<std::string>(row.pages), 1});
        ASSERT_EQ(run.result, S_OK) << row.name;
        ASSERT_EQ(run.pages.size(), row.sheets) << row.name;
        for (const auto& page : run.pages) {
            ComPtr<IPartBase> base;
            ASSERT_EQ(page->QueryInterface(IPartBase::kIid, base.PutVoid()), S_OK);
            const std::string markup = ContentOf(base.Get());
            EXPECT_NE(markup.find(row.header), std::string::npos) << row.name << ": " << markup.substr(0, 200);
            // An empty border string means no black Path is expected. Otherwise the Path must
            // exist and start as given: plain for SolidLine, dashed for BreakLine.
            EXPECT_EQ(markup.find("<Path Stroke=\"#000000\"") != std::string::npos, *row.border != 0) << row.name;
            if (*row.border) {
                EXPECT_NE(markup.find(row.border), std::string::npos) << row.name;
            }
            EXPECT_EQ(ReadTicket<PageMediaSizeRecord>(TicketText(page.Get()), ReadPageMediaSize).orientation,
                      static_cast<std::uint32_t>(row.orientation))
                << row.name;
        }
    }
}

TEST(LayoutEngine, APageThatCannotBeReadEndsTheJob)
{
    JobSpec spec{Duplex(), {"", ""}, 1};
    auto parts = MakeJob(spec);
    // The second page is replaced by a part whose markup stops after "<FixedPage".
    parts.back() = AsPart(MakeTestObject<CTestFixedPage>("/Documents/1/Pages/2.fpage", "<FixedPage").Get());
    TestPipeline pipeline(parts);
    auto filter = MakeTestObject<CLayoutFilter>();
    ASSERT_EQ(pipeline.Initialize(filter.Get()), S_OK);
    // StartOperation fails, yet the first page was already sent, and the filter asks the manager
    // for exactly one shutdown.
    EXPECT_TRUE(FAILED(filter->StartOperation()));
    EXPECT_EQ(pipeline.consumer->Count(SentKind::Page), 1u);
    EXPECT_EQ(pipeline.managerControl->ShutdownRequests().size(), 1u);
}

}  // namespace
