// The layout filter's page flow through the part loop: what it passes on, what it composes, where
// blank sides go, the bins of tray separation, and the tickets it rewrites.
#include <gtest/gtest.h>

#include "framework/JobInfoRecord.h"
#include "framework/PageMediaSizeRecord.h"
#include "framework/TicketDocument.h"
#include "layout/LayoutFilter.h"
#include "layout/settings/BindingSettings.h"
#include "layout/settings/DuplexSettings.h"
#include "layout/settings/InputBinSettings.h"
#include "layout/settings/NUpSettings.h"
#include "platform/messages/FilterMessages.h"
#include "platform/printticket/PrintSchemaNames.h"
#include "tests/support/TestPipeline.h"

namespace {

std::string Ticket(const std::string& body)
{
    return std::string("<psf:PrintTicket xmlns:psf=\"") + printschema::kFrameworkNs + "\" xmlns:psk=\"" +
           printschema::kKeywordsNs + "\" xmlns:xsi=\"" + printschema::kXsiNs + "\" xmlns:xsd=\"" + printschema::kXsdNs +
           "\" xmlns:xc=\"" + kPrivateKeywordNamespace + "\" version=\"1\">" + body + "</psf:PrintTicket>";
}

std::string Duplex(const char* option = "TwoSidedLongEdge")
{
    return std::string("<psf:Feature name=\"psk:JobDuplexAllDocumentsContiguously\"><psf:Option name=\"psk:") + option +
           "\"/></psf:Feature>";
}

std::string NUp(int pages)
{
    return "<psf:Feature name=\"psk:JobNUpAllDocumentsContiguously\"><psf:Option><psf:ScoredProperty name=\"psk:PagesPerSheet\">"
           "<psf:Value xsi:type=\"xsd:integer\">" + std::to_string(pages) +
           "</psf:Value></psf:ScoredProperty></psf:Option><psf:Feature name=\"psk:PresentationDirection\">"
           "<psf:Option name=\"psk:RightBottom\"/></psf:Feature></psf:Feature>";
}

// JobSettingData with the members given as name/value pairs.
std::string JobSettingData(std::initializer_list<std::pair<const char*, const char*>> members)
{
    std::string body = "<psf:Property name=\"xc:JobSettingData\">";
    for (const auto& [name, value] : members)
        body += std::string("<psf:Property name=\"xc:") + name + "\"><psf:Value xsi:type=\"xsd:string\">" + value +
                "</psf:Value></psf:Property>";
    return body + "</psf:Property>";
}

std::string PageMarkup(int number)
{
    return R"(<FixedPage xmlns="http://schemas.microsoft.com/xps/2005/06" Width="793.7" Height="1122.5"><Path Data="M 0,0 L )" +
           std::to_string(number) + R"(,1" Stroke="#FF000000"/></FixedPage>)";
}

struct JobSpec {
    std::string jobTicket;                 // body; empty: the sequence has no ticket
    std::vector<std::string> pageTickets;  // one body per page; empty: no ticket
    int documents = 1;                     // the pages are shared out evenly
    int landscapeRotation = 0;             // the LandscapeRotation property; 0: not given
};

std::vector<ComPtr<IUnknown>> MakeJob(const JobSpec& spec)
{
    std::vector<ComPtr<IUnknown>> parts;
    parts.push_back(AsPart(MakeTestObject<CTestXpsDocument>().Get()));
    auto sequence = MakeTestObject<CTestFixedDocumentSequence>("/FixedDocumentSequence.fdseq");
    if (!spec.jobTicket.empty())
        sequence->ticket = MakeTicketPart("/Metadata/Job_PT.xml", Ticket(spec.jobTicket)).Get();
    parts.push_back(AsPart(sequence.Get()));
    const std::size_t perDocument = (spec.pageTickets.size() + spec.documents - 1) / spec.documents;
    for (std::size_t i = 0; i < spec.pageTickets.size(); ++i) {
        const std::size_t document = i / perDocument + 1;
        if (i % perDocument == 0)
            parts.push_back(AsPart(MakeTestObject<CTestFixedDocument>("/Documents/" + std::to_string(document) + "/FixedDocument.fdoc").Get()));
        const std::string name = "/Documents/" + std::to_string(document) + "/Pages/" + std::to_string(i + 1) + ".fpage";
        ComPtr<CTestPrintTicketPart> ticket;
        if (!spec.pageTickets[i].empty())
            ticket = MakeTicketPart(name + ".pt.xml", Ticket(spec.pageTickets[i]));
        parts.push_back(AsPart(MakeTestObject<CTestFixedPage>(name, PageMarkup(static_cast<int>(i + 1)), ticket.Get()).Get()));
    }
    return parts;
}

struct JobRun {
    HRESULT result = E_FAIL;
    std::vector<std::string> sentPages;      // names of the pages sent, in order
    std::vector<std::string> sentDocuments;
    std::vector<ComPtr<IFixedPage>> pages;
    std::vector<std::string> newParts;       // names asked for with GetNewEmptyPart
    ComPtr<IFixedDocumentSequence> sequence;
};

JobRun RunJob(const JobSpec& spec)
{
    TestPipeline pipeline(MakeJob(spec));
    if (spec.landscapeRotation != 0)
        pipeline.propertyBag->SetInteger("LandscapeRotation", spec.landscapeRotation);
    auto filter = MakeTestObject<CLayoutFilter>();
    JobRun run;
    EXPECT_EQ(pipeline.Initialize(filter.Get()), S_OK);
    run.result = filter->StartOperation();
    for (const SentRecord& record : pipeline.consumer->records) {
        if (record.kind == SentKind::Page) {
            run.sentPages.push_back(record.uri);
            ComPtr<IFixedPage> page;
            EXPECT_EQ(record.part->QueryInterface(IFixedPage::kIid, page.PutVoid()), S_OK);
            run.pages.push_back(page);
        } else if (record.kind == SentKind::Document) {
            run.sentDocuments.push_back(record.uri);
        } else if (record.kind == SentKind::NewEmptyPart) {
            run.newParts.push_back(record.uri);
        } else if (record.kind == SentKind::Sequence) {
            record.part->QueryInterface(IFixedDocumentSequence::kIid, run.sequence.PutVoid());
        }
    }
    EXPECT_TRUE(pipeline.managerControl->ShutdownRequests().empty());
    return run;
}

std::string ContentOf(IPartBase* part)
{
    ComPtr<IPrintReadStream> stream;
    EXPECT_EQ(part->GetStream(stream.Put()), S_OK);
    std::string text;
    char buffer[4096];
    for (;;) {
        ULONG read = 0;
        BOOL end = 0;
        if (FAILED(stream->ReadBytes(buffer, sizeof buffer, &read, &end)))
            break;
        text.append(buffer, read);
        if (end || read == 0)
            break;
    }
    return text;
}

template <class Holder>
std::string TicketText(Holder* holder)
{
    ComPtr<IPartPrintTicket> ticket;
    if (FAILED(holder->GetPrintTicket(ticket.Put())) || !ticket)
        return {};
    return ContentOf(ticket.Get());
}

// Reads a record from the ticket text with reader.
template <class Record, class Reader>
Record ReadTicket(const std::string& text, Reader reader)
{
    ComPtr<CXmlDocument> dom;
    EXPECT_EQ(CXmlDocument::Create(dom.Put()), S_OK);
    EXPECT_EQ(dom->LoadXml(text), S_OK);
    CTicketDocument document("PrintTicket", kPrivateKeywordNamespace, dom.Get());
    Record record;
    EXPECT_EQ(reader(document, &record), S_OK);
    return record;
}

TEST(LayoutEngine, AOneSidedJobWithoutFeaturesPassesEveryPageUnchanged)
{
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
    const JobRun run = RunJob({Duplex(), {"", "", ""}, 1});
    ASSERT_EQ(run.result, S_OK);
    EXPECT_EQ(run.sentPages, (std::vector<std::string>{"/LO_NUpPage_0.xml", "/LO_NUpPage_1.xml", "/LO_NUpPage_2.xml"}));
    for (std::size_t i = 0; i < run.pages.size(); ++i) {
        ComPtr<IPartBase> base;
        ASSERT_EQ(run.pages[i]->QueryInterface(IPartBase::kIid, base.PutVoid()), S_OK);
        const std::string markup = ContentOf(base.Get());
        EXPECT_EQ(markup.rfind(R"(<?xml version="1.0" encoding="utf-8"?><FixedPage Width="793.71" Height="1122.53")", 0), 0u)
            << "the printer's default paper, A4: " << markup;
        EXPECT_NE(markup.find("M 0,0 L " + std::to_string(i + 1) + ",1"), std::string::npos) << markup;
        const std::string ticket = TicketText(run.pages[i].Get());
        EXPECT_NE(ticket.find("JobSettingData"), std::string::npos) << ticket;
        EXPECT_EQ(ReadTicket<DuplexSettings>(ticket, ReadDuplexSettings).kind, 3);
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
        for (std::size_t i = 0; i < run.pages.size() && i < row.bins.size(); ++i) {
            if (row.bins[i] < 0)
                continue;
            const std::string ticket = TicketText(run.pages[i].Get());
            EXPECT_EQ(ReadTicket<InputBinSettings>(ticket, ReadInputBinSettings).bin[0], row.bins[i])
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
    const JobRun run = RunJob({booklet + Duplex("OneSided"), {"", ""}, 1});
    ASSERT_EQ(run.result, S_OK);
    ASSERT_TRUE(run.sequence);
    const BindingSettings binding = ReadTicket<BindingSettings>(TicketText(run.sequence.Get()), ReadBindingSettings);
    EXPECT_EQ(binding.kind, 1);
    EXPECT_EQ(binding.gutterControl, 0);
    EXPECT_EQ(run.sentPages, (std::vector<std::string>{"/Documents/1/Pages/1.fpage", "/Documents/1/Pages/2.fpage"}));
}

TEST(LayoutEngine, JobLevelNUpSendsOnlyTheFirstDocumentAndLeavesOnePagePerSheetInTheJobTicket)
{
    const JobRun run = RunJob({NUp(4), {"", "", "", "", "", ""}, 2});
    ASSERT_EQ(run.result, S_OK);
    EXPECT_EQ(run.sentDocuments, (std::vector<std::string>{"/Documents/1/FixedDocument.fdoc"}));
    EXPECT_EQ(run.sentPages, (std::vector<std::string>{"/LO_NUpPage_0.xml", "/LO_NUpPage_1.xml"}));
    EXPECT_EQ(ReadTicket<NUpSettings>(TicketText(run.sequence.Get()), ReadNUpSettings).pagesPerSheet, 1);
}

TEST(LayoutEngine, APosterIsNotAppliedYetAndIsToldOnce)
{
    const std::string poster = "<psf:Feature name=\"psk:PagePoster\"><psf:Option name=\"xc:Poster2x2\">"
                               "<psf:ScoredProperty name=\"psk:SheetsPerPage\"><psf:Value xsi:type=\"xsd:integer\">4</psf:Value>"
                               "</psf:ScoredProperty></psf:Option></psf:Feature>";
    struct Row {
        JobSpec spec;
        std::vector<std::string> sent;
        const char* warning;
    };
    const Row rows[] = {
        {{Duplex(), {poster, poster}, 1}, {"/LO_NUpPage_0.xml", "/LO_NUpPage_1.xml"},
         "poster printing is not applied: every page is printed on one sheet"},
    };
    for (const Row& row : rows) {
        std::vector<FilterMessage> messages;
        SetFilterMessageSink([&](const FilterMessage& message) { messages.push_back(message); });
        const JobRun run = RunJob(row.spec);
        SetFilterMessageSink({});
        ASSERT_EQ(run.result, S_OK);
        EXPECT_EQ(run.sentPages, row.sent);
        ASSERT_EQ(messages.size(), 1u) << row.warning;
        EXPECT_EQ(messages[0].kind, FilterMessageKind::kWarning);
        EXPECT_EQ(messages[0].filter, "layoutfilter");
        EXPECT_EQ(messages[0].text, row.warning);
    }
}

// NUp(pages) with the presentation direction and border line given.
std::string NUpWith(int pages, const char* direction, const char* border)
{
    std::string feature = NUp(pages);
    feature.replace(feature.find("psk:RightBottom"), 15, std::string("psk:") + direction);
    return feature.substr(0, feature.size() - std::string("</psf:Feature>").size()) + "<psf:Feature name=\"xc:BorderLine\"><psf:Option name=\"xc:" + border +
           "\"/></psf:Feature></psf:Feature>";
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
    parts.back() = AsPart(MakeTestObject<CTestFixedPage>("/Documents/1/Pages/2.fpage", "<FixedPage").Get());
    TestPipeline pipeline(parts);
    auto filter = MakeTestObject<CLayoutFilter>();
    ASSERT_EQ(pipeline.Initialize(filter.Get()), S_OK);
    EXPECT_TRUE(FAILED(filter->StartOperation()));
    EXPECT_EQ(pipeline.consumer->Count(SentKind::Page), 1u);
    EXPECT_EQ(pipeline.managerControl->ShutdownRequests().size(), 1u);
}

}  // namespace
