// InitializeFilter: the pipeline's objects and the properties the framework reads.
#include <gtest/gtest.h>

#include "platform/printticket/PrintTicketProvider.h"
#include "tests/framework/RecordingFilter.h"
#include "tests/support/TestPipeline.h"

namespace {

// Answers IPrintClassObjectFactory; it makes nothing.
class CTestClassFactory final : public CComBase<IPrintClassObjectFactory> {
public:
    // Clears the out pointer when one is given and always answers E_NOTIMPL. The tests can only
    // observe whether a factory is present in the bag; they never use it to make anything.
    HRESULT GetPrintClassObject(const char*, REFIID, void** object) override
    {
        if (object)
            *object = nullptr;
        return E_NOTIMPL;
    }
};

TEST(FilterInitialize, ReadsPrinterJobAndClassFactory)
{
    // Only PrintClassFactory is added here. The printer name, job id and private namespace the
    // filter reads are whatever TestPipeline already holds, checked against its constants below.
    TestPipeline pipeline;
    pipeline.propertyBag->SetUnknown("PrintClassFactory", MakeTestObject<CTestClassFactory>().Get());
    auto filter = MakeTestObject<CRecordingFilter>();

    EXPECT_EQ(pipeline.Initialize(filter.Get()), S_OK);

    EXPECT_EQ(filter->PrinterName(), kDefaultPrinterName);
    EXPECT_EQ(filter->JobId(), static_cast<std::uint32_t>(kTestJobId));
    EXPECT_TRUE(filter->HasClassFactory());
    EXPECT_EQ(filter->PrivateNamespace(), kPrivateKeywordNamespace);
}

TEST(FilterInitialize, WithoutAPrinterNameTheResultIsTheBagsAndTheRestIsRead)
{
    TestPipeline pipeline;
    pipeline.propertyBag->DeleteProperty("PrinterName");
    auto filter = MakeTestObject<CRecordingFilter>();

    // With the name gone, Initialize is expected to return ResultNotFound and still read the job
    // id. HasClassFactory is false because this test never put a factory in the bag.
    EXPECT_EQ(pipeline.Initialize(filter.Get()), ResultNotFound);

    EXPECT_TRUE(filter->PrinterName().empty());
    EXPECT_EQ(filter->JobId(), static_cast<std::uint32_t>(kTestJobId));
    EXPECT_FALSE(filter->HasClassFactory());
}

TEST(FilterInitialize, ANullObjectIsRefusedAndReportedThroughTheHeldControl)
{
    TestPipeline pipeline;
    auto filter = MakeTestObject<CRecordingFilter>();
    // Nothing held yet: nobody to tell.
    EXPECT_EQ(filter->InitializeFilter(nullptr, pipeline.propertyBag.Get(), pipeline.managerControl.Get()), E_POINTER);
    EXPECT_TRUE(pipeline.managerControl->ShutdownRequests().empty());

    // Once initialised, the filter keeps managerControl. The same kind of null argument then
    // produces exactly one shutdown request carrying E_POINTER, as well as the returned code.
    ASSERT_EQ(pipeline.Initialize(filter.Get()), S_OK);
    EXPECT_EQ(filter->InitializeFilter(pipeline.communicator.Get(), nullptr, pipeline.managerControl.Get()), E_POINTER);
    EXPECT_EQ(pipeline.managerControl->ShutdownRequests(), std::vector<HRESULT>({E_POINTER}));
}

// FilterFinished goes out once over the filter's life, whatever the pipeline calls again.
TEST(FilterInitialize, ASecondInitialisationDoesNotReopenAFinishedFilter)
{
    TestPipeline pipeline;
    auto filter = MakeTestObject<CRecordingFilter>();
    ASSERT_EQ(pipeline.Initialize(filter.Get()), S_OK);
    // Shutdown, a second Initialize, another shutdown and a start must together send only one
    // FilterFinished.
    EXPECT_EQ(filter->ShutdownOperation(), S_OK);
    ASSERT_EQ(pipeline.Initialize(filter.Get()), S_OK);
    EXPECT_EQ(filter->ShutdownOperation(), S_OK);
    EXPECT_EQ(filter->StartOperation(), S_OK);
    // Dropping the last reference is one more path that could notify the pipeline, so the count is
    // read only after the release.
    filter = nullptr;
    EXPECT_EQ(pipeline.managerControl->FinishedCount(), 1);
}

TEST(FilterInitialize, StartingWithoutInitialisationEndsWithoutObjects)
{
    auto filter = MakeTestObject<CRecordingFilter>();
    // No hook is recorded, so the ResultNotAvailable is returned before the loop dispatches
    // anything.
    EXPECT_EQ(filter->StartOperation(), ResultNotAvailable);
    EXPECT_TRUE(filter->calls.empty());
}

} // namespace
