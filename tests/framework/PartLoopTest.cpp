// The part loop: dispatch order and counters, forwarding, shutdown from another thread, failures
// and the exactly-once FilterFinished.
#include <future>
#include <thread>

#include <gtest/gtest.h>

#include "platform/com/XDException.h"
#include "tests/framework/RecordingFilter.h"
#include "tests/support/TestPipeline.h"

namespace {

// Name generator for the parameterised suites. gtest appends each row's name to the test name, so
// every row's name must be unique and made of letters, digits or underscores.
template <class Row>
std::string NameOfRow(const testing::TestParamInfo<Row>& row)
{
    return row.param.name;
}

// A job: package, sequence, one document, three pages.
std::vector<ComPtr<IUnknown>> ThreePageJob()
{
    // Six parts in job order at indices 0 to 5: package, sequence, document, then pages 1 to 3.
    // PartLoopShutdownTest relies on index 4 being the second page.
    return {AsPart(MakeTestObject<CTestXpsDocument>().Get()),
            AsPart(MakeTestObject<CTestFixedDocumentSequence>("/FixedDocumentSequence.fdseq").Get()),
            AsPart(MakeTestObject<CTestFixedDocument>("/Documents/1/FixedDocument.fdoc").Get()),
            AsPart(MakeTestObject<CTestFixedPage>("/Documents/1/Pages/1.fpage").Get()),
            AsPart(MakeTestObject<CTestFixedPage>("/Documents/1/Pages/2.fpage").Get()),
            AsPart(MakeTestObject<CTestFixedPage>("/Documents/1/Pages/3.fpage").Get())};
}

// What the consumer should get for ThreePageJob: each of the six parts forwarded in order, then
// one Close.
const std::vector<SentKind> kThreePagesSent = {SentKind::XpsDocument, SentKind::Sequence, SentKind::Document,
                                               SentKind::Page,        SentKind::Page,     SentKind::Page,
                                               SentKind::Close};

TEST(PartLoop, HooksRunInJobOrderWithTheCounters)
{
    TestPipeline pipeline(ThreePageJob());
    auto filter = MakeTestObject<CRecordingFilter>();
    ASSERT_EQ(pipeline.Initialize(filter.Get()), S_OK);

    EXPECT_EQ(filter->StartOperation(), S_OK);

    // Each HookCall is a hook name and three counters. The second counter becomes 1 at the
    // document. The first and third counters rise by one per page. "end" repeats the final 3, 1,
    // 3.
    const std::vector<HookCall> expected = {{"package", 0, 0, 0}, {"sequence", 0, 0, 0}, {"document", 0, 1, 0},
                                            {"page", 1, 1, 1},    {"page", 2, 1, 2},     {"page", 3, 1, 3},
                                            {"end", 3, 1, 3}};
    EXPECT_EQ(filter->calls, expected);
    EXPECT_EQ(pipeline.consumer->Kinds(), kThreePagesSent);
    // records[5] is the sixth record, the third page, so forwarded parts keep their own URIs.
    EXPECT_EQ(pipeline.consumer->records[5].uri, "/Documents/1/Pages/3.fpage");
    EXPECT_EQ(pipeline.managerControl->FinishedCount(), 1);
    EXPECT_TRUE(pipeline.managerControl->ShutdownRequests().empty());
}

TEST(PartLoop, AResourceYieldedByItselfIsForwardedAsUnknown)
{
    auto font = MakeTestObject<CTestFontPart>("/Resources/font.odttf", "font bytes");
    TestPipeline pipeline({AsPart(MakeTestObject<CTestFixedDocumentSequence>("/seq.fdseq").Get()),
                           AsPart(MakeTestObject<CTestFixedDocument>("/doc.fdoc").Get()), AsPart(font.Get()),
                           AsPart(MakeTestObject<CTestFixedPage>("/page.fpage").Get())});
    auto filter = MakeTestObject<CRecordingFilter>();
    ASSERT_EQ(pipeline.Initialize(filter.Get()), S_OK);

    EXPECT_EQ(filter->StartOperation(), S_OK);

    EXPECT_EQ(pipeline.consumer->Kinds(), std::vector<SentKind>({SentKind::Sequence, SentKind::Document, SentKind::Unknown,
                                                                  SentKind::Page, SentKind::Close}));
    // The consumer receives the very font object, compared by pointer, between document and page,
    // sent as Unknown.
    EXPECT_EQ(pipeline.consumer->records[2].part.Get(), static_cast<IUnknown*>(font.Get()));
}

TEST(PartLoop, WithoutGraphicsEveryPartPassesStraightThrough)
{
    TestPipeline pipeline(ThreePageJob());
    auto filter = MakeTestObject<CRecordingFilter>();
    // Set before Initialize. The consumer must still see exactly the sequence kThreePagesSent
    // describes.
    filter->StopGraphics();
    ASSERT_EQ(pipeline.Initialize(filter.Get()), S_OK);

    EXPECT_EQ(filter->StartOperation(), S_OK);

    // Only the end of the job reaches a hook; the counters still followed the parts.
    EXPECT_EQ(filter->calls, std::vector<HookCall>({{"end", 3, 1, 3}}));
    EXPECT_EQ(pipeline.consumer->Kinds(), kThreePagesSent);
}

// One row per way the provider answers for the part it was asked for after the filter was shut
// down.
struct ShutdownRow {
    const char* name;
    HRESULT providerAfterShutdown;  // what the provider answers once the filter was shut down
    bool endOfPartsRuns;            // only a loop that ended in success runs OnEndOfParts
};

class PartLoopShutdownTest : public testing::TestWithParam<ShutdownRow> {};

TEST_P(PartLoopShutdownTest, StopsAtTheNextPartAndReportsNoError)
{
    TestPipeline pipeline(ThreePageJob());
    auto filter = MakeTestObject<CRecordingFilter>();
    ASSERT_EQ(pipeline.Initialize(filter.Get()), S_OK);
    // The provider holds the second page back until the pipeline heard that the filter finished.
    std::promise<void> secondPageAsked;
    std::future<void> asked = secondPageAsked.get_future();
    // Index 4 is page 2. The provider signals the main thread, then blocks until managerControl
    // has seen FilterFinished. It answers E_FAIL if that wait reports failure, otherwise the row's
    // result.
    pipeline.provider->beforePart = [&](std::size_t index) -> HRESULT {
        if (index != 4)
            return S_OK;
        secondPageAsked.set_value();
        if (!pipeline.managerControl->WaitForFinished())
            return E_FAIL;
        return GetParam().providerAfterShutdown;
    };

    // Starts at S_FALSE so that a thread that never assigned is told apart from the expected S_OK.
    HRESULT result = S_FALSE;
    std::thread job([&] { result = filter->StartOperation(); });
    // Waiting here puts ShutdownOperation between page 1 and page 2. Its FilterFinished is what
    // releases the blocked provider.
    asked.wait();
    EXPECT_EQ(filter->ShutdownOperation(), S_OK);
    job.join();

    // Even when the provider then fails with E_ACCESSDENIED, the job returns S_OK and asks for no
    // shutdown, because the stop was requested. Only parts before page 2 are forwarded, and Close
    // is still sent.
    EXPECT_EQ(result, S_OK);
    EXPECT_EQ(pipeline.consumer->Kinds(), std::vector<SentKind>({SentKind::XpsDocument, SentKind::Sequence,
                                                                  SentKind::Document, SentKind::Page, SentKind::Close}));
    ASSERT_FALSE(filter->calls.empty());
    // Only the GivesThePart row ends with the "end" hook.
    EXPECT_EQ(filter->calls.back().hook == "end", GetParam().endOfPartsRuns);
    EXPECT_EQ(pipeline.managerControl->FinishedCount(), 1);
    EXPECT_TRUE(pipeline.managerControl->ShutdownRequests().empty());
}

INSTANTIATE_TEST_SUITE_P(Providers, PartLoopShutdownTest,
                         testing::Values(ShutdownRow{"GivesThePart", S_OK, true}, ShutdownRow{"Fails", E_ACCESSDENIED, false}),
                         NameOfRow<ShutdownRow>);

TEST(PartLoop, WithoutTheUsersTicketTheJobEndsBeforeAnyPart)
{
    TestPipeline pipeline(ThreePageJob());
    pipeline.propertyBag->DeleteProperty("PerUserPrintTicket");
    auto filter = MakeTestObject<CRecordingFilter>();
    ASSERT_EQ(pipeline.Initialize(filter.Get()), S_OK);

    // A missing PerUserPrintTicket fails the job before the first part. No hook runs, nothing
    // reaches the consumer (not even Close), and ResultNotFound goes out once as a shutdown
    // request alongside the single FilterFinished.
    EXPECT_EQ(filter->StartOperation(), ResultNotFound);

    EXPECT_TRUE(filter->calls.empty());
    EXPECT_TRUE(pipeline.consumer->records.empty()) << "no part and no CloseSender";
    EXPECT_EQ(pipeline.managerControl->ShutdownRequests(), std::vector<HRESULT>({ResultNotFound}));
    EXPECT_EQ(pipeline.managerControl->FinishedCount(), 1);
}

// pageHook receives the page number. expected is both StartOperation's result and the single
// shutdown request.
struct HookFailureRow {
    const char* name;
    std::function<HRESULT(int)> pageHook;
    HRESULT expected;
};

class PartLoopHookFailureTest : public testing::TestWithParam<HookFailureRow> {};

TEST_P(PartLoopHookFailureTest, EndsTheJobClosesTheSenderAndAsksForShutdown)
{
    TestPipeline pipeline(ThreePageJob());
    auto filter = MakeTestObject<CRecordingFilter>();
    // Installed before Initialize so that it is in place for the first page.
    filter->pageHook = GetParam().pageHook;
    ASSERT_EQ(pipeline.Initialize(filter.Get()), S_OK);

    EXPECT_EQ(filter->StartOperation(), GetParam().expected);

    // Page 1 was forwarded; page 2's hook failed, so neither it nor page 3 is. Close is still
    // sent.
    EXPECT_EQ(pipeline.consumer->Kinds(), std::vector<SentKind>({SentKind::XpsDocument, SentKind::Sequence,
                                                                  SentKind::Document, SentKind::Page, SentKind::Close}));
    // A failed loop does not run OnEndOfParts.
    EXPECT_NE(filter->calls.back().hook, "end");
    EXPECT_EQ(pipeline.managerControl->ShutdownRequests(), std::vector<HRESULT>({GetParam().expected}));
    EXPECT_EQ(pipeline.managerControl->FinishedCount(), 1);
}

INSTANTIATE_TEST_SUITE_P(
    Hooks, PartLoopHookFailureTest,
    testing::Values(HookFailureRow{"Fails", [](int page) { return page == 2 ? E_ACCESSDENIED : S_OK; }, E_ACCESSDENIED},
                    HookFailureRow{"Raises",
                                   [](int page) -> HRESULT {
                                       if (page == 2)
                                           throw CXDException(E_INVALIDARG);
                                       return S_OK;
                                   },
                                   E_INVALIDARG}),
    NameOfRow<HookFailureRow>);

TEST(PartLoop, AFailedCloseIsTheJobsResult)
{
    TestPipeline pipeline(ThreePageJob());
    // Every hook succeeds; only the consumer's Close fails. That failure alone becomes the job's
    // result and its one shutdown request.
    pipeline.consumer->closeResult = E_OUTOFMEMORY;
    auto filter = MakeTestObject<CRecordingFilter>();
    ASSERT_EQ(pipeline.Initialize(filter.Get()), S_OK);

    EXPECT_EQ(filter->StartOperation(), E_OUTOFMEMORY);
    EXPECT_EQ(pipeline.managerControl->ShutdownRequests(), std::vector<HRESULT>({E_OUTOFMEMORY}));
}

TEST(PartLoop, FilterFinishedIsSentOnceOverEveryPath)
{
    TestPipeline pipeline(ThreePageJob());
    auto filter = MakeTestObject<CRecordingFilter>();
    ASSERT_EQ(pipeline.Initialize(filter.Get()), S_OK);
    ASSERT_EQ(filter->StartOperation(), S_OK);
    // After the job, and twice.
    EXPECT_EQ(filter->ShutdownOperation(), S_OK);
    EXPECT_EQ(filter->ShutdownOperation(), S_OK);
    // Captured before the release, to show that releasing the filter forwards nothing more to the
    // consumer.
    const std::size_t sent = pipeline.consumer->records.size();
    filter = nullptr;
    EXPECT_EQ(pipeline.managerControl->FinishedCount(), 1);
    EXPECT_EQ(pipeline.consumer->records.size(), sent);
}

TEST(PartLoop, ShutdownTwiceBeforeTheJobSendsOnce)
{
    TestPipeline pipeline(ThreePageJob());
    auto filter = MakeTestObject<CRecordingFilter>();
    ASSERT_EQ(pipeline.Initialize(filter.Get()), S_OK);
    EXPECT_EQ(filter->ShutdownOperation(), S_OK);
    EXPECT_EQ(filter->ShutdownOperation(), S_OK);
    EXPECT_EQ(pipeline.managerControl->FinishedCount(), 1);
    // The job then stops at its first part.
    EXPECT_EQ(filter->StartOperation(), S_OK);
    EXPECT_EQ(pipeline.consumer->Kinds(), std::vector<SentKind>({SentKind::Close}));
    EXPECT_EQ(pipeline.managerControl->FinishedCount(), 1);
}

TEST(PartLoop, AReleasedFilterThatNeverRanTellsThePipelineItFinished)
{
    TestPipeline pipeline;
    auto filter = MakeTestObject<CRecordingFilter>();
    // Initialized but never started. The release alone must produce the one FilterFinished.
    ASSERT_EQ(pipeline.Initialize(filter.Get()), S_OK);
    filter = nullptr;
    EXPECT_EQ(pipeline.managerControl->FinishedCount(), 1);
}

TEST(PartLoop, AWriterThatTakesNoPartsEndsTheJob)
{
    TestPipeline pipeline(ThreePageJob());
    // A raw write stream as the writer: the last filter of a printing chain gets one, not a consumer.
    pipeline.communicator->writer = static_cast<IUnknown*>(MakeTestObject<CTestWriteStream>(std::make_shared<TestContent>()).Get());
    auto filter = MakeTestObject<CRecordingFilter>();
    ASSERT_EQ(pipeline.Initialize(filter.Get()), S_OK);

    EXPECT_EQ(filter->StartOperation(), E_FAIL);
    EXPECT_TRUE(pipeline.consumer->records.empty());
    EXPECT_EQ(pipeline.managerControl->ShutdownRequests(), std::vector<HRESULT>({E_FAIL})) << "asked once";
    EXPECT_EQ(pipeline.managerControl->FinishedCount(), 1);
}

} // namespace
