// The RIP filter in an in-process pipeline with the real converter libraries of the build.
#include <gtest/gtest.h>

#include <dlfcn.h>

#include <filesystem>
#include <memory>

#include "platform/module/Module.h"
#include "platform/printticket/PrintTicketProvider.h"
#include "platform/spooler/Spooler.h"
#include "rip/PageDeviceCodes.h"
#include "rip/RipFilter.h"
#include "tests/rip/ConverterHarness.h"
#include "tests/rip/ImageFixtures.h"
#include "tests/rip/RipJob.h"
#include "tests/support/TestPipeline.h"

namespace {

// Builds a print ticket PageMediaSize feature for option name with the integer width and height,
// in the units the ticket gives: 148000 by 210000 for ISOA5.
std::string MediaFeature(const char* name, int width, int height)
{
    return std::string(R"(<psf:Feature name="psk:PageMediaSize"><psf:Option name="psk:)") + name +
           R"("><psf:ScoredProperty name="psk:MediaSizeWidth"><psf:Value xsi:type="xsd:integer">)" +
           std::to_string(width) +
           R"(</psf:Value></psf:ScoredProperty><psf:ScoredProperty name="psk:MediaSizeHeight"><psf:Value xsi:type="xsd:integer">)" +
           std::to_string(height) + "</psf:Value></psf:ScoredProperty></psf:Option></psf:Feature>";
}

// Builds a print ticket PageOrientation feature selecting option name.
std::string OrientationFeature(const char* name)
{
    return std::string(R"(<psf:Feature name="psk:PageOrientation"><psf:Option name="psk:)") + name +
           R"("/></psf:Feature>)";
}

// Records each progress update in the order it arrives.
class CProgressRecorder final : public CComBase<IPrintPipelineProgressReport> {
public:
    HRESULT ReportProgress(EXpsJobConsumption update) override
    {
        updates.push_back(update);
        return S_OK;
    }
    std::vector<EXpsJobConsumption> updates;
};

// In these cases a portrait page follows the portrait angle and a landscape page the landscape
// angle, 0, 90, 180 and 270 degrees giving codes 2 to 5; 45 falls back to code 2 for portrait and
// code 5 for landscape.
TEST(PageDeviceCodes, Rotation)
{
    struct Case {
        bool landscape;
        std::int32_t portrait, landscapeDegrees, code;
    } const cases[] = {
        {false, 0, 270, 2}, {false, 90, 270, 3}, {false, 180, 270, 4}, {false, 270, 270, 5}, {false, 45, 270, 2},
        {true, 0, 0, 2},    {true, 0, 90, 3},    {true, 0, 180, 4},    {true, 0, 270, 5},    {true, 0, 45, 5},
    };
    for (const Case& c : cases)
        EXPECT_EQ(RotationCode(c.landscape, c.portrait, c.landscapeDegrees), c.code)
            << c.landscape << " " << c.portrait << " " << c.landscapeDegrees;
}

// One plane gives code 1; two and three planes both give 3; four give 4.
TEST(PageDeviceCodes, PlanesAndResolution)
{
    EXPECT_EQ(PlaneCode(1), 1);
    EXPECT_EQ(PlaneCode(2), 3);
    EXPECT_EQ(PlaneCode(3), 3);
    EXPECT_EQ(PlaneCode(4), 4);
    // read is the first argument of ConverterResolution; with it false every case comes out 600 ×
    // 600.
    struct Case {
        bool read;
        std::int32_t x, y, outX, outY;
    } const cases[] = {
        {true, 1200, 1200, 1200, 1200}, {true, 300, 300, 300, 300}, {true, 150, 150, 150, 150},
        {true, 600, 1200, 600, 600},    {true, 2400, 2400, 600, 600}, {false, 300, 300, 600, 600},
    };
    for (const Case& c : cases) {
        const PageResolution r = ConverterResolution(c.read, c.x, c.y);
        EXPECT_EQ(r.x, c.outX) << c.x << "x" << c.y;
        EXPECT_EQ(r.y, c.outY) << c.x << "x" << c.y;
    }
}

TEST(RipFilter, JobRecordDevModeAndPageValuesReachTheConverter)
{
    // The spooler's job record supplies the printer and document names the converter is opened
    // with.
    JobInfo info;
    info.jobId = kTestJobId;
    info.printerName = kDefaultPrinterName;
    info.document = "Quarterly report.docx";
    SpoolerAddPrinter(kDefaultPrinterName);
    SpoolerAddJob(info);
    // An ISOA5 landscape ticket for the single page, to check the size and orientation reach the
    // device mode and the page device.
    RipJob job({Page(1, kPageMarkup, PageTicket(MediaFeature("ISOA5", 148000, 210000) + OrientationFeature("Landscape")))});
    // The encoder property names only a file; the filter resolves it against its own directory.
    job.pipeline->propertyBag->SetString("EncDllName64", "encoder64.so");
    EXPECT_EQ(job.Run(), S_OK);
    SpoolerRemoveJob(kTestJobId);
    EXPECT_TRUE(job.Shutdowns().empty());
    EXPECT_TRUE(job.device->closed);

    const auto calls = job.Calls();
    ASSERT_FALSE(calls.empty());
    EXPECT_EQ(calls.front().Call(), "PrnCtrlOpen");
    EXPECT_EQ(calls.front().Get("output"), "driverout");
    EXPECT_EQ(calls.front().Get("printer"), kDefaultPrinterName);
    EXPECT_EQ(calls.front().Get("document"), "Quarterly report.docx");
    EXPECT_EQ(calls.front().Number("jobId"), kTestJobId);
    EXPECT_EQ(calls.front().Number("one"), 1);
    // The encoder sits beside the filter's own file.
    const std::string encoder = calls.front().Get("encoder");
    // Only the end is checked, since the directory depends on where the filter was built.
    EXPECT_TRUE(encoder.ends_with("/encoder64.so")) << encoder;

    const auto devModes = job.CallsNamed("DevModeSet");
    ASSERT_EQ(devModes.size(), 1u);
    EXPECT_EQ(devModes[0].Number("orientation"), DMORIENT_LANDSCAPE);
    // 148000 in the ticket becomes 1480 in the device mode, a hundredth of the ticket value.
    EXPECT_EQ(devModes[0].Number("paperWidth"), 1480);
    const auto pages = job.CallsNamed("XpsSetPageDevice");
    ASSERT_EQ(pages.size(), 1u);
    EXPECT_EQ(pages[0].Number("width"), 148000);
    EXPECT_EQ(pages[0].Number("height"), 210000);
    // A landscape page with no LandscapeRotation property set takes 270 degrees, code 5.
    EXPECT_EQ(pages[0].Number("rotation"), 5);  // LandscapeRotation 270 by default
    EXPECT_EQ(pages[0].Number("resX"), 600);
    EXPECT_EQ(pages[0].Number("planeCode"), 3);
    EXPECT_EQ(pages[0].Number("planes"), 3);
    EXPECT_EQ(pages[0].Number("bitsPerPixel"), 8);

    // Runs of the same call collapse into one entry, so the order is checked without counting
    // elements and attributes.
    std::vector<std::string> order;
    for (const auto& call : calls)
        if (order.empty() || order.back() != call.Call())
            order.push_back(call.Call());
    EXPECT_EQ(order, (std::vector<std::string>{"PrnCtrlOpen", "PrnCtrlXPS2SPDLOpen", "GetConvCntFromSPDLCnt",
                                               "DevModeSet", "XpsSetConvResAPI", "XpsSetPageDevice", "XPSStartElem",
                                               "XPSReadAtt", "XPSStartElem", "XPSReadAtt", "XPSEndCurElem",
                                               "XPSEndElem", "PrnCtrlXPS2SPDLClose", "PrnCtrlClose"}));
}

// Pipeline properties override the defaults: an angle that is not a multiple of 90 falls back (45
// in portrait gives 2, 45 in landscape gives 5), reverse landscape takes the landscape angle, and
// two planes give plane code 3.
TEST(RipFilter, OutputPropertiesDecideRotationAndPlanes)
{
    struct Case {
        const char* orientation;
        std::int32_t portraitRotation, landscapeRotation, planes, bits;
        long rotationCode, planeCode;
    } const cases[] = {
        {"Portrait", 45, 270, 2, 1, 2, 3},
        {"Landscape", 0, 45, 4, 8, 5, 4},
        {"ReverseLandscape", 0, 90, 1, 1, 3, 1},
        {"Portrait", 180, 0, 3, 8, 4, 3},
    };
    for (const Case& c : cases) {
        RipJob job({Page(1, kPageMarkup, PageTicket(OrientationFeature(c.orientation)))});
        job.pipeline->propertyBag->SetInteger("PortraitRotation", c.portraitRotation);
        job.pipeline->propertyBag->SetInteger("LandscapeRotation", c.landscapeRotation);
        job.pipeline->propertyBag->SetInteger("OutputPlanes", c.planes);
        job.pipeline->propertyBag->SetInteger("OutputBitsPixel", c.bits);
        EXPECT_EQ(job.Run(), S_OK);
        const auto pages = job.CallsNamed("XpsSetPageDevice");
        ASSERT_EQ(pages.size(), 1u) << c.orientation;
        EXPECT_EQ(pages[0].Number("rotation"), c.rotationCode) << c.orientation << " " << c.landscapeRotation;
        EXPECT_EQ(pages[0].Number("planeCode"), c.planeCode) << c.planes;
        EXPECT_EQ(pages[0].Number("planes"), c.planes);
        EXPECT_EQ(pages[0].Number("bitsPerPixel"), c.bits);
    }
}

// Without a ProgressReport property both pages are still converted, and no progress is reported.
TEST(RipFilter, ProgressIsReportedOnlyWhenAsked)
{
    {
        RipJob job({Page(1), Page(2)});
        EXPECT_EQ(job.Run(), S_OK);
        EXPECT_EQ(job.CallsNamed("XpsSetPageDevice").size(), 2u);
    }
    RipJob job({Page(1), Page(2)});
    auto progress = MakeTestObject<CProgressRecorder>();
    job.pipeline->propertyBag->SetUnknown("ProgressReport", progress.Get());
    EXPECT_EQ(job.Run(), S_OK);
    // One update for each of the sequence, the document and the two pages, in that order.
    EXPECT_EQ(progress->updates, (std::vector<EXpsJobConsumption>{XpsJob_DocumentSequenceAdded,
                                                                   XpsJob_FixedDocumentAdded, XpsJob_FixedPageAdded,
                                                                   XpsJob_FixedPageAdded}));
    // The property is the job's: it is gone afterwards.
    CVariant value;
    // The filter removes the property when the job ends, so the next job cannot report to this
    // recorder.
    EXPECT_TRUE(FAILED(job.pipeline->propertyBag->GetProperty("ProgressReport", &value)));
}

// Page 2's Path is never closed, so its markup does not parse.
TEST(RipFilter, FailingPageEndsTheJobWithAnErrorAndKeepsWhatWasWritten)
{
    RipJob job({Page(1), Page(2, "<FixedPage><Path></FixedPage>"), Page(3)});
    testing::internal::CaptureStderr();
    // Run itself succeeds; the failure comes back through the job's one shutdown, carrying an
    // error code.
    EXPECT_EQ(job.Run(), S_OK);
    const std::string message = testing::internal::GetCapturedStderr();
    ASSERT_EQ(job.Shutdowns().size(), 1u);
    EXPECT_TRUE(FAILED(job.Shutdowns()[0]));
    EXPECT_NE(message.find("/Documents/1/Pages/2.fpage"), std::string::npos) << message;
    // Finished is reported once even though the job ended in error.
    EXPECT_EQ(job.pipeline->managerControl->FinishedCount(), 1);
    // Page 1 was converted and stays written; page 3 never came; the converter was not closed.
    EXPECT_EQ(job.CallsNamed("XpsSetPageDevice").size(), 2u);
    EXPECT_TRUE(job.CallsNamed("PrnCtrlClose").empty());
    EXPECT_TRUE(job.device->closed);
}

// A job the spooler marks as being deleted stops after its first page with no error.
TEST(RipFilter, CancelledJobStopsQuietly)
{
    SpoolerAddPrinter(kDefaultPrinterName);
    JobInfo info;
    info.jobId = kTestJobId;
    info.printerName = kDefaultPrinterName;
    info.status = JOB_STATUS_DELETING;
    SpoolerAddJob(info);
    RipJob job({Page(1, R"(<FixedPage><Path><Path.Fill><ImageBrush ImageSource="/a.png"/></Path.Fill></Path></FixedPage>)"),
                Page(2)});
    EXPECT_EQ(job.Run(), S_OK);
    SpoolerRemoveJob(kTestJobId);
    EXPECT_TRUE(job.Shutdowns().empty());
    // Only the first page reaches the converter; page 2 is never started.
    EXPECT_EQ(job.CallsNamed("XpsSetPageDevice").size(), 1u);
}

TEST(RipFilter, ShutdownStopsAtTheNextPartWithoutError)
{
    RipJob job({Page(1), Page(2), Page(3)});
    // Parts 0 to 2 are the package, the sequence and the document, so index 4 is the second page;
    // the shutdown is asked for just before it is read.
    job.pipeline->provider->beforePart = [&](std::size_t index) {
        if (index == 4)
            job.filter->ShutdownOperation();
        return S_OK;
    };
    EXPECT_EQ(job.Run(), S_OK);
    EXPECT_TRUE(job.Shutdowns().empty());
    EXPECT_EQ(job.pipeline->managerControl->FinishedCount(), 1);
    // The first page is converted, and no part after the shutdown is.
    EXPECT_EQ(job.CallsNamed("XpsSetPageDevice").size(), 1u);
    // The converter is closed as at any end of the parts.
    EXPECT_EQ(job.CallsNamed("PrnCtrlClose").size(), 1u);
}

// The writer fails once 200 bytes have been written, well before the two pages' device data is
// complete.
TEST(RipFilter, FailedDeviceWriteEndsTheJob)
{
    RipJob job({Page(1), Page(2)});
    auto stream = MakeTestObject<CTestWriteStream>(job.device);
    stream->failAfter = 200;
    job.pipeline->communicator->writer = static_cast<IUnknown*>(stream.Get());
    EXPECT_EQ(job.Run(), S_OK);
    ASSERT_EQ(job.Shutdowns().size(), 1u);
    // A write failure ends the job with E_FAIL as its one shutdown.
    EXPECT_EQ(job.Shutdowns()[0], E_FAIL);
}

// Each message names the cause and the part at fault.
TEST(RipFilter, FailuresNameTheirCause)
{
    {
        // Page 2's ticket is cut off mid-tag, so it cannot parse; the message must name both the
        // page and its ticket part.
        RipJob job({Page(1), Page(2, kPageMarkup, "<psf:PrintTicket")});
        testing::internal::CaptureStderr();
        EXPECT_EQ(job.Run(), S_OK);
        const std::string message = testing::internal::GetCapturedStderr();
        EXPECT_NE(message.find("/Documents/1/Pages/2.fpage: its print ticket /Documents/1/Metadata/Page2_PT.xml does not parse"),
                  std::string::npos)
            << message;
        EXPECT_EQ(job.Shutdowns().size(), 1u);
    }
    // Device data that cannot be written while the converter closes the job belongs to the close,
    // not to the last page, which was written whole.
    RipJob whole({Page(1), Page(2)});
    // A clean run of the same job, to find where the close's device data begins.
    ASSERT_EQ(whole.Run(), S_OK);
    // The close's record is located by its call name in the written device data.
    const std::size_t close = whole.device->bytes.find("\"PrnCtrlXPS2SPDLClose\"");
    ASSERT_NE(close, std::string::npos);
    RipJob job({Page(1), Page(2)});
    auto stream = MakeTestObject<CTestWriteStream>(job.device);
    // Writing fails at the start of the line that holds the close's record, so both pages are
    // written whole and only the close's data is lost.
    stream->failAfter = whole.device->bytes.rfind('\n', close) + 1;
    job.pipeline->communicator->writer = static_cast<IUnknown*>(stream.Get());
    testing::internal::CaptureStderr();
    EXPECT_EQ(job.Run(), S_OK);
    const std::string message = testing::internal::GetCapturedStderr();
    EXPECT_NE(message.find("while closing the job"), std::string::npos) << message;
    // The last page was written whole, so the failure must not be put on it.
    EXPECT_EQ(message.find("Pages/2.fpage"), std::string::npos) << message;
    EXPECT_EQ(job.CallsNamed("XpsSetPageDevice").size(), 2u);
    ASSERT_EQ(job.Shutdowns().size(), 1u);
}

// A lone image part is no page: no device mode is set, yet the converter is still closed once at
// the end of the parts.
TEST(RipFilter, OtherPartsProduceNoOutput)
{
    RipJob job({AsPart(MakeTestObject<CTestImagePart>("/Resources/a.png", "png").Get())});
    EXPECT_EQ(job.Run(), S_OK);
    EXPECT_TRUE(job.Shutdowns().empty());
    EXPECT_TRUE(job.CallsNamed("DevModeSet").empty());
    EXPECT_EQ(job.CallsNamed("PrnCtrlClose").size(), 1u);
}

// Pages that share a logo and a remote dictionary, as the pages of a package do: the same parts
// on every page.
std::vector<ComPtr<IUnknown>> PagesSharingALogo(int count)
{
    // One logo part shared by all pages, a 2 × 2 RGB image of twelve bytes.
    const ComPtr<IUnknown> logo(static_cast<IUnknown*>(
        MakeTestObject<CTestImagePart>("/Resources/logo.png", MakePng({2, 2, 2, 8, {1, 2, 3, 4, 5, 6, 7, 8, 9, 10, 11, 12}}))
            .Get()));
    // One shared remote dictionary whose brush b every page's first path uses.
    const ComPtr<IUnknown> dictionary(static_cast<IUnknown*>(
        MakeTestObject<CTestPart<IPartResourceDictionary>>(
            "/Resources/shared.dict",
            R"(<ResourceDictionary xmlns="http://schemas.microsoft.com/xps/2005/06" xmlns:x="http://schemas.microsoft.com/xps/2005/06/resourcedictionary-key">)"
            R"(<SolidColorBrush x:Key="b" Color="#FF0000FF"/></ResourceDictionary>)")
            .Get()));
    std::vector<ComPtr<IUnknown>> pages;
    for (int number = 1; number <= count; ++number) {
        auto page = MakeTestObject<CTestFixedPage>(
            "/Documents/1/Pages/" + std::to_string(number) + ".fpage",
            R"(<FixedPage xmlns="http://schemas.microsoft.com/xps/2005/06" Width="816" Height="1056"><FixedPage.Resources>)"
            R"(<ResourceDictionary Source="/Resources/shared.dict"/></FixedPage.Resources>)"
            R"(<Path Data="M 0,0 L 10,10 10,0 Z" Fill="{StaticResource b}"/><Path Data="M 0,0 L 20,0 20,20 Z"><Path.Fill>)"
            R"(<ImageBrush ImageSource="/Resources/logo.png" Viewbox="0,0,2,2" ViewboxUnits="Absolute" Viewport="0,0,20,20")"
            R"( ViewportUnits="Absolute"/></Path.Fill></Path></FixedPage>)");
        // Each page lists the same two part objects, not copies of them.
        page->resources["/Resources/logo.png"] = logo;
        page->resources["/Resources/shared.dict"] = dictionary;
        pages.push_back(AsPart(page.Get()));
    }
    return pages;
}

// Whether XPSFEED of the build is loaded in the process.
bool XpsFeedLoaded()
{
    // RTLD_NOLOAD returns a handle only when the library is already loaded, and loads nothing; the
    // dlclose drops the reference just taken.
    void* handle = dlopen(XPSCHAIN_DRIVER_DIR "/3/libxpsfeed.so", RTLD_LAZY | RTLD_NOLOAD);
    if (handle)
        dlclose(handle);
    return handle != nullptr;
}

// A driver whose pipeline says so keeps XPSFEED loaded from the first page to the end of the job;
// by default it is loaded for every page. The converter sees the same calls and makes the same
// device data either way.
TEST(RipFilter, XpsFeedKeptForTheJobGivesTheSameDeviceData)
{
    std::string deviceData[2];
    for (const bool keep : {false, true}) {
        SCOPED_TRACE(keep ? "kept" : "loaded for every page");
        RipJob job(PagesSharingALogo(3));
        if (keep)
            job.pipeline->propertyBag->SetInteger("KeepXpsFeedLoaded", 1);
        // Starts at the opposite of the expected value, so the check fails if the hook never runs.
        bool loadedBetweenPages = !keep;
        // Parts 0 to 2 are the package, the sequence and the document; 4 is the second page.
        job.pipeline->provider->beforePart = [&](std::size_t index) {
            // Index 4 is the second page, between the first page's conversion and the second's.
            if (index == 4)
                loadedBetweenPages = XpsFeedLoaded();
            return S_OK;
        };
        ASSERT_EQ(job.Run(), S_OK);
        EXPECT_TRUE(job.Shutdowns().empty());
        EXPECT_EQ(loadedBetweenPages, keep);
        // Kept or not, the library is unloaded once the job is done.
        EXPECT_FALSE(XpsFeedLoaded()) << "not after the job";
        EXPECT_EQ(job.CallsNamed("XpsSetConvResAPI").size(), 3u);
        // The shared logo is requested once per page, whether the library stays loaded or not.
        EXPECT_EQ(job.CallsNamed("GetXPSImageData").size(), 3u);
        // Nine elements per page, three pages.
        EXPECT_EQ(job.CallsNamed("XPSStartElem").size(), 3u * 9);
        // keep indexes the array as 0 or 1.
        deviceData[keep].assign(job.device->bytes.begin(), job.device->bytes.end());
    }
    // Keeping the library loaded must not change a byte of the output.
    EXPECT_EQ(deviceData[0], deviceData[1]);
}

// A string value is not taken as a setting: it is reported on standard error and the page is still
// converted.
TEST(RipFilter, AKeepXpsFeedLoadedOtherThanZeroOrOneIsToldAndLeftAside)
{
    RipJob job({Page(1)});
    job.pipeline->propertyBag->SetString("KeepXpsFeedLoaded", "yes");
    testing::internal::CaptureStderr();
    ASSERT_EQ(job.Run(), S_OK);
    const std::string message = testing::internal::GetCapturedStderr();
    EXPECT_NE(message.find("ripfilter: the pipeline property KeepXpsFeedLoaded must be 0 or 1"), std::string::npos)
        << message;
    EXPECT_EQ(job.CallsNamed("XpsSetPageDevice").size(), 1u);
}

// Each test gets an empty driver directory with a "3" subdirectory, named by process id and
// removed afterwards.
class BrokenDriver : public ::testing::Test {
protected:
    void SetUp() override
    {
        directory = std::filesystem::path(::testing::TempDir()) / ("rip-driver-" + std::to_string(::getpid()));
        std::filesystem::create_directories(directory / "3");
    }
    void TearDown() override { std::filesystem::remove_all(directory); }

    // Runs a job against the driver directory; gives what the filter wrote on standard error.
    std::string RunJob(RipJob& job, HRESULT* started)
    {
        // Points the driver directory at the test's own only for this run.
        ScopedDriverDirectory driver(directory.string());
        testing::internal::CaptureStderr();
        *started = job.Run();
        return testing::internal::GetCapturedStderr();
    }

    std::filesystem::path directory;
};

// The directory holds no libraries, so the filter fails before any page is read and nothing
// reaches the device.
TEST_F(BrokenDriver, MissingPrnCoreEndsTheJobNamingTheLibrary)
{
    RipJob job({Page(1)});
    HRESULT started = S_OK;
    const std::string message = RunJob(job, &started);
    EXPECT_EQ(started, E_FAIL);
    ASSERT_EQ(job.Shutdowns().size(), 1u);
    // The library's absence is the job's shutdown code, and its full path is in the message.
    EXPECT_EQ(job.Shutdowns()[0], HRESULT_FROM_WIN32(ERROR_MOD_NOT_FOUND));
    EXPECT_NE(message.find((directory / "3" / "libprncore.so").string()), std::string::npos) << message;
    EXPECT_TRUE(job.device->bytes.empty());
}

TEST_F(BrokenDriver, PrnCoreWithoutItsEntryPointsEndsTheJobNamingTheLibrary)
{
    // A library of the driver put under the wrong name: it has none of PRNCORE's entry points.
    std::filesystem::copy_file(std::filesystem::path(XPSCHAIN_DRIVER_DIR) / "3" / "libxpsfeed.so",
                               directory / "3" / "libprncore.so");
    RipJob job({Page(1)});
    HRESULT started = S_OK;
    const std::string message = RunJob(job, &started);
    EXPECT_EQ(started, E_FAIL);
    ASSERT_EQ(job.Shutdowns().size(), 1u);
    EXPECT_EQ(job.Shutdowns()[0], HRESULT_FROM_WIN32(ERROR_PROC_NOT_FOUND));
    EXPECT_NE(message.find("libprncore.so lacks the entry point PrnCtrlOpen"), std::string::npos) << message;
}

// A converter that refuses a call ends the job, and the message names the call; a refused close
// is the close's fault, not the last page's, and the other close is still made.
TEST_F(BrokenDriver, ARefusedConverterCallEndsTheJobNamingIt)
{
    // The refusing library stands in for PRNCORE, with the build's XPSFEED beside it.
    std::filesystem::create_symlink(REFUSING_PRNCORE, directory / "3" / "libprncore.so");
    std::filesystem::create_symlink(std::filesystem::path(XPSCHAIN_DRIVER_DIR) / "3" / "libxpsfeed.so",
                                    directory / "3" / "libxpsfeed.so");
    const HMODULE refusing = LoadLibraryW(REFUSING_PRNCORE);
    ASSERT_TRUE(refusing);
    // RefusePrnCoreCall names the one call the library will refuse; an empty name refuses none.
    const auto refuse = reinterpret_cast<void (*)(const char*)>(GetProcAddress(refusing, "RefusePrnCoreCall"));
    ASSERT_TRUE(refuse);
    struct Case {
        const char* call;
        const char* message;
        std::size_t closes;  // PrnCtrlClose calls made
    } const cases[] = {
        {"DevModeSet", "ripfilter: /Documents/1/Pages/1.fpage: the converter refused the page's device mode (DevModeSet)", 0},
        {"PrnCtrlXPS2SPDLClose", "ripfilter: the converter could not close the job (PrnCtrlXPS2SPDLClose)", 1},
        {"PrnCtrlClose", "ripfilter: the converter could not close the job (PrnCtrlClose)", 1},
    };
    for (const Case& c : cases) {
        // The refusal is set in the library before each job, so each case refuses only its own
        // call.
        refuse(c.call);
        RipJob job({Page(1)});
        HRESULT started = E_FAIL;
        const std::string message = RunJob(job, &started);
        EXPECT_EQ(started, S_OK) << c.call;
        EXPECT_EQ(job.Shutdowns(), std::vector<HRESULT>{E_FAIL}) << c.call;
        // The message must begin with the expected text.
        EXPECT_EQ(message.rfind(c.message, 0), 0u) << message;
        EXPECT_EQ(job.CallsNamed("PrnCtrlClose").size(), c.closes) << c.call;
    }
    // Clears the refusal before the library is released, so later loads start with no call
    // refused.
    refuse("");
    FreeLibrary(refusing);
}

TEST_F(BrokenDriver, MissingXpsFeedFailsThePageNamingTheLibrary)
{
    // Only PRNCORE is present, so the job starts and the device mode is set, but the page fails
    // when XPSFEED cannot be loaded.
    std::filesystem::copy_file(std::filesystem::path(XPSCHAIN_DRIVER_DIR) / "3" / "libprncore.so",
                               directory / "3" / "libprncore.so");
    RipJob job({Page(1)});
    HRESULT started = E_FAIL;
    const std::string message = RunJob(job, &started);
    EXPECT_EQ(started, S_OK);
    ASSERT_EQ(job.Shutdowns().size(), 1u);
    EXPECT_EQ(job.Shutdowns()[0], E_FAIL);
    EXPECT_NE(message.find((directory / "3" / "libxpsfeed.so").string()), std::string::npos) << message;
    EXPECT_EQ(job.CallsNamed("DevModeSet").size(), 1u);
    // No page device was set, because the missing library stopped the page before it.
    EXPECT_TRUE(job.CallsNamed("XpsSetPageDevice").empty());
}

} // namespace
