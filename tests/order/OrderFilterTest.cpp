// The order filter in a pipeline of its own: which jobs pass through, the order of booklet pages,
// where booklets end, the filler pages and what happens when they cannot be made.
#include <gtest/gtest.h>

#include <mutex>

#include "order/OrderFilter.h"
#include "platform/messages/FilterMessages.h"
#include "tests/order/OrderFixtures.h"
#include "tests/support/TestPipeline.h"
#include "tests/ticket/TicketFixtures.h"

namespace {

// The page number goes into the path data, so each page's markup differs and can be checked as
// unchanged after the run. All pages are 816 by 1056.
std::string PageMarkup(int number)
{
    return "<FixedPage xmlns=\"http://schemas.microsoft.com/xps/2005/06\" Width=\"816\" Height=\"1056\" xml:lang=\"en-US\">"
           "<Path Data=\"M 0,0 L " + std::to_string(number) + ",10\" Stroke=\"#FF000000\"/></FixedPage>";
}

// parts is the input the pipeline feeds to the filter; pages are kept so tests can compare what
// was sent with what was made.
struct Job {
    std::vector<ComPtr<IUnknown>> parts;                 // in job order
    std::vector<ComPtr<CTestFixedPage>> pages;           // numbered from 1 in their names
};

// A job of documents holding the pages given by their ticket bodies (empty: no ticket of its own);
// page n is "/Documents/d/Pages/n.fpage", n counting through the job.
Job MakeJob(const std::string& jobTicket, const std::vector<std::vector<std::string>>& documents)
{
    Job job;
    // Only the sequence carries the job ticket, at /seq_PT.xml; documents get no ticket of their
    // own here.
    job.parts.push_back(AsPart(MakeTestObject<CTestFixedDocumentSequence>(
                                   "/FixedDocumentSequence.fdseq", MakeTicketPart("/seq_PT.xml", TicketText(jobTicket)).Get())
                                   .Get()));
    for (std::size_t d = 0; d < documents.size(); ++d) {
        const std::string folder = "/Documents/" + std::to_string(d + 1);
        job.parts.push_back(AsPart(MakeTestObject<CTestFixedDocument>(folder + "/FixedDocument.fdoc").Get()));
        for (const std::string& ticket : documents[d]) {
            // n comes from the pages made so far, so numbering runs on across documents: with
            // Pages({3, 3}), the second document holds pages 4 to 6.
            const std::string n = std::to_string(job.pages.size() + 1);
            ComPtr<CTestPrintTicketPart> ticketPart =
                ticket.empty() ? nullptr : MakeTicketPart(folder + "/Pages/" + n + "_PT.xml", TicketText(ticket));
            job.pages.push_back(MakeTestObject<CTestFixedPage>(folder + "/Pages/" + n + ".fpage",
                                                               PageMarkup(static_cast<int>(job.pages.size() + 1)),
                                                               ticketPart.Get()));
            job.parts.push_back(AsPart(job.pages.back().Get()));
        }
    }
    return job;
}

// Every page of every document gets the same body; the empty default leaves all pages without a
// ticket.
std::vector<std::vector<std::string>> Pages(std::initializer_list<int> perDocument, const std::string& ticket = "")
{
    std::vector<std::vector<std::string>> documents;
    for (int count : perDocument)
        documents.emplace_back(static_cast<std::size_t>(count), ticket);
    return documents;
}

// What the next filter received: "seq", "doc", a page's number, "pad<n>" for /Pad_page_<n>.xaml, "close".
std::vector<std::string> Received(const CTestConsumer& consumer)
{
    std::vector<std::string> received;
    for (const SentRecord& record : consumer.records) {
        switch (record.kind) {
        case SentKind::Sequence: received.push_back("seq"); break;
        case SentKind::Document: received.push_back("doc"); break;
        case SentKind::Close: received.push_back("close"); break;
        case SentKind::Page:
            if (record.uri.rfind("/Pad_page_", 0) == 0)
                received.push_back("pad" + record.uri.substr(10, record.uri.size() - 10 - 5));
            else
                received.push_back(record.uri.substr(record.uri.rfind('/') + 1, record.uri.size() - record.uri.rfind('/') - 7));
            break;
        // Other kinds, such as new empty parts, are left out of the list.
        default: break;
        }
    }
    return received;
}

// Keeps the filters' messages while a test runs.
class MessageCatcher {
public:
    MessageCatcher()
    {
        // The mutex guards the list between the sink that adds to it and Messages, which reads it.
        SetFilterMessageSink([this](const FilterMessage& message) {
            std::lock_guard<std::mutex> lock(mutex_);
            messages_.push_back(message);
        });
    }
    // Clearing the sink stops later messages from reaching a catcher that no longer exists.
    ~MessageCatcher() { SetFilterMessageSink(nullptr); }
    std::vector<FilterMessage> Messages()
    {
        std::lock_guard<std::mutex> lock(mutex_);
        // Returns a copy taken under the lock, so the caller reads it without holding the mutex.
        return messages_;
    }

private:
    std::mutex mutex_;
    std::vector<FilterMessage> messages_;
};

class OrderFilterTest : public TicketTest {
protected:
    HRESULT Run(const Job& job)
    {
        // Each run builds a fresh pipeline, so rows in a table never share the consumer's records.
        // StartOperation runs only after a successful Initialize.
        pipeline = TestPipeline(job.parts);
        auto filter = MakeTestObject<COrderFilter>();
        HRESULT hr = pipeline.Initialize(filter.Get());
        return FAILED(hr) ? hr : filter->StartOperation();
    }

    TestPipeline pipeline;
};

// Booklet binding with short-edge duplex is the combination that makes the filter reorder pages;
// kReverseBooklet lays them out right to left.
const std::string kBooklet = Binding("psk:Booklet") + Duplex("TwoSidedShortEdge");
const std::string kReverseBooklet = Binding("drv:BookletReverseFlip") + Duplex("TwoSidedShortEdge");

TEST_F(OrderFilterTest, JobsWithoutABookletPassEveryPartAtOnce)
{
    const struct {
        const char* name;
        std::string ticket;
    } rows[] = {
        {"no binding", ""},
        {"left binding", Binding("psk:BindLeft") + Duplex("TwoSidedShortEdge")},
        {"booklet with long-edge duplex", Binding("psk:Booklet") + Duplex("TwoSidedLongEdge")},
        // The printer prints one-sided unless asked otherwise.
        {"booklet over the printer's one-sided default", Binding("psk:Booklet")},
    };
    for (const auto& row : rows) {
        const Job job = MakeJob(row.ticket, Pages({3, 3}));
        ASSERT_EQ(S_OK, Run(job)) << row.name;
        EXPECT_EQ((std::vector<std::string>{"seq", "doc", "1", "2", "3", "doc", "4", "5", "6", "close"}),
                  Received(*pipeline.consumer.Get()))
            << row.name;
        // Passing through makes no new parts, and each page's markup stays as it was made.
        EXPECT_EQ(0u, pipeline.consumer->Count(SentKind::NewEmptyPart)) << row.name;
        for (std::size_t i = 0; i < job.pages.size(); ++i)
            EXPECT_EQ(PageMarkup(static_cast<int>(i + 1)), job.pages[i]->Content()) << row.name;
    }
}

TEST_F(OrderFilterTest, BookletPagesComeInSheetOrderFilledUpToAMultipleOfFour)
{
    const struct {
        const char* name;
        std::string ticket;
        std::vector<std::vector<std::string>> documents;
        std::vector<std::string> received;
    } rows[] = {
        {"four, left to right", kBooklet, Pages({4}), {"seq", "doc", "4", "1", "2", "3", "close"}},
        {"four, right to left", kReverseBooklet, Pages({4}), {"seq", "doc", "1", "4", "3", "2", "close"}},
        // F6 F7 F8 are pad0 pad1 pad2: F8 1 2 F7 F6 3 4 5.
        {"five", kBooklet, Pages({5}), {"seq", "doc", "pad2", "1", "2", "pad1", "pad0", "3", "4", "5", "close"}},
        {"one", kBooklet, Pages({1}), {"seq", "doc", "pad2", "1", "pad0", "pad1", "close"}},
        {"one, two-sided by hand", Binding("psk:Booklet") + Duplex("TwoSidedShortEdge", "Manual"), Pages({1}),
         {"seq", "doc", "pad2", "1", "close"}},
        // The second document's part is dropped; its pages go on in the booklet.
        {"two documents of three", kBooklet, Pages({3, 3}),
         {"seq", "doc", "pad1", "1", "2", "pad0", "6", "3", "4", "5", "close"}},
        {"sets of two sheets", BookletInSets(2) + Duplex("TwoSidedShortEdge"), Pages({9}),
         {"seq", "doc", "8", "1", "2", "7", "6", "3", "4", "5", "pad2", "9", "pad0", "pad1", "close"}},
        {"sets of two sheets, eight pages", BookletInSets(2) + Duplex("TwoSidedShortEdge"), Pages({8}),
         {"seq", "doc", "8", "1", "2", "7", "6", "3", "4", "5", "close"}},
        {"divide condition A A B", kBooklet, {{DivideCondition("A"), DivideCondition("A"), DivideCondition("B")}},
         {"seq", "doc", "pad1", "1", "2", "pad0", "pad4", "3", "pad2", "pad3", "close"}},
        // Pages without a ticket of their own have the document's condition, which has none.
        {"a page's own condition, then the document's", kBooklet, {{DivideCondition("A"), "", ""}},
         {"seq", "doc", "pad2", "1", "pad0", "pad1", "pad4", "2", "3", "pad3", "close"}},
    };
    for (const auto& row : rows) {
        const Job job = MakeJob(row.ticket, row.documents);
        ASSERT_EQ(S_OK, Run(job)) << row.name;
        EXPECT_EQ(row.received, Received(*pipeline.consumer.Get())) << row.name;
        // Held pages are the pages themselves, sent on untouched.
        for (const SentRecord& record : pipeline.consumer->records) {
            for (const auto& page : job.pages) {
                if (record.uri == page->uri) {
                    // The part is compared by its IUnknown pointer, so the very page object must
                    // be sent on, not a copy.
                    EXPECT_EQ(record.part.Get(), static_cast<IUnknown*>(static_cast<IFixedPage*>(page.Get()))) << row.name;
                }
            }
        }
    }
}

TEST_F(OrderFilterTest, AFillerPageIsTheFirstPagesEmptyFixedPageWithItsTicketTaggedOD)
{
    const std::string paper = "<psf:Feature name=\"psk:PageMediaSize\"><psf:Option name=\"psk:ISOA4\"/></psf:Feature>";
    // Only the first page carries a ticket, with paper ISOA4, and three pages need exactly one
    // filler.
    const Job job = MakeJob(kBooklet, {{paper, "", ""}});
    ASSERT_EQ(S_OK, Run(job));
    std::size_t fillers = 0;
    for (const SentRecord& record : pipeline.consumer->records) {
        if (record.kind != SentKind::Page || record.uri.rfind("/Pad_page_", 0) != 0)
            continue;
        EXPECT_EQ("/Pad_page_" + std::to_string(fillers++) + ".xaml", record.uri);
        auto* filler = static_cast<CTestFixedPage*>(static_cast<IFixedPage*>(record.part.Get()));
        // The filler keeps the first page's FixedPage attributes and drops all of its content.
        EXPECT_EQ("<?xml version=\"1.0\" encoding=\"utf-8\"?><FixedPage xmlns=\"http://schemas.microsoft.com/xps/2005/06\" "
                  "Width=\"816\" Height=\"1056\" xml:lang=\"en-US\"/>",
                  filler->Content());
        ASSERT_TRUE(filler->ticket);
        auto* ticket = static_cast<CTestPrintTicketPart*>(filler->ticket.Get());
        // The filler's ticket URI starts with /PT_OD_, and the ticket is the first page's complete
        // ticket, ISOA4 included.
        EXPECT_EQ(0u, ticket->uri.find("/PT_OD_")) << ticket->uri;
        EXPECT_NE(std::string::npos, ticket->Content().find("ISOA4")) << "the first page's complete ticket";
    }
    EXPECT_EQ(1u, fillers);
}

TEST_F(OrderFilterTest, WhenNoFillerPageCanBeMadeTheJobFailsWithAMessageAndNoPageGoesOutAlone)
{
    const struct {
        const char* name;
        std::string firstPage;
        // npos leaves new-part writes working; 0 makes them fail from the first new part on.
        std::size_t writesFailAfter;
        std::string told;
    } rows[] = {
        {"broken first page", "<FixedPage xmlns=\"http://schemas.microsoft.com/xps/2005/06\"><Path></FixedPage>",
         std::string::npos, "/Documents/1/Pages/1.fpage: "},
        {"first page of another kind", "<Canvas xmlns=\"http://schemas.microsoft.com/xps/2005/06\"/>", std::string::npos,
         "/Documents/1/Pages/1.fpage: its root element Canvas is no FixedPage"},
        {"new parts cannot be written", "", 0, "/Documents/1/Pages/1.fpage: its print ticket cannot be written"},
    };
    for (const auto& row : rows) {
        MessageCatcher catcher;
        Job job = MakeJob(kBooklet, Pages({3}));
        if (!row.firstPage.empty())
            job.pages[0]->content->bytes = row.firstPage;
        pipeline = TestPipeline(job.parts);
        pipeline.consumer->newPartWritesFailAfter = row.writesFailAfter;
        auto filter = MakeTestObject<COrderFilter>();
        ASSERT_EQ(S_OK, pipeline.Initialize(filter.Get()));
        EXPECT_TRUE(FAILED(filter->StartOperation())) << row.name;
        // Not even the three real pages may be sent when the filler fails.
        EXPECT_EQ(0u, pipeline.consumer->Count(SentKind::Page)) << row.name;
        const std::vector<FilterMessage> messages = catcher.Messages();
        ASSERT_EQ(1u, messages.size()) << row.name;
        EXPECT_EQ(FilterMessageKind::kFailure, messages[0].kind);
        EXPECT_EQ("orderfilter", messages[0].filter);
        // The message text must start with the first page's URI and the row's reason.
        EXPECT_EQ(0u, messages[0].text.find(row.told)) << row.name << ": " << messages[0].text;
    }
}

}  // namespace
