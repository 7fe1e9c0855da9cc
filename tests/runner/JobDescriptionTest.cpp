// What the filters find in the property bag and the spooler view.
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <stdlib.h>

#include "host/runner/JobDescription.h"
#include "host/runner/JobTime.h"
#include "platform/desktop/PrintClassFactory.h"
#include "platform/printticket/PrintTicketProvider.h"
#include "platform/spooler/Spooler.h"

namespace {

// ReadAll drains the stream in seven-byte reads and stops once ReadBytes sets the end flag. The
// bytes of the call that sets the flag are still appended, because the flag is tested only at the
// top of the loop. Every call must return S_OK.
std::string ReadAll(IPrintReadStream* stream)
{
    std::string text;
    // The buffer is shorter than the eighteen-byte sample ticket, so reading the ticket takes at
    // least three calls and covers text split across reads.
    char buffer[7];
    BOOL end = 0;
    while (!end) {
        ULONG read = 0;
        EXPECT_EQ(S_OK, stream->ReadBytes(buffer, sizeof buffer, &read, &end));
        text.append(buffer, read);
    }
    return text;
}

// SampleJob sets each field the tests check. The other tests start from it and change only what
// they look at.
JobDescription SampleJob()
{
    JobDescription job;
    job.jobId = 42;
    job.printerName = "Office Printer";
    job.documentName = "report.xps";
    job.userName = "ada";
    job.userTicketXml = "<psf:PrintTicket/>";
    job.driverDirectory = "/opt/driver";
    return job;
}

// The bag holds the printer name as text, the job id as a 32-bit integer, and the ticket as an
// object that opens streams. The ticket is not stored as text.
TEST(JobDescriptionTest, TheBagCarriesPrinterJobAndTicket)
{
    const auto bag = CPropertyBag::Create();
    std::string error;
    ASSERT_EQ(S_OK, FillPropertyBag(SampleJob(), bag.Get(), &error)) << error;

    CVariant printer, job, ticket;
    ASSERT_EQ(S_OK, bag->GetProperty("PrinterName", &printer));
    ASSERT_EQ(VT_BSTR, printer.vt);
    EXPECT_EQ("Office Printer", BstrToUtf8(printer.bstrVal));
    ASSERT_EQ(S_OK, bag->GetProperty("PrintJobId", &job));
    EXPECT_EQ(VT_I4, job.vt);
    EXPECT_EQ(42, job.lVal);
    ASSERT_EQ(S_OK, bag->GetProperty("PerUserPrintTicket", &ticket));
    ASSERT_EQ(VT_UNKNOWN, ticket.vt);
    ComPtr<IPrintReadStreamFactory> factory;
    // QueryTo asks the ticket's object for the read-stream factory interface. The ticket's text is
    // reachable only through the streams that factory opens.
    ASSERT_EQ(S_OK, QueryTo(ticket.punkVal, &factory));
    // Every filter gets a stream of its own, from the start.
    ComPtr<IPrintReadStream> first, second;
    ASSERT_EQ(S_OK, factory->GetStream(first.Put()));
    EXPECT_EQ("<psf:PrintTicket/>", ReadAll(first.Get()));
    ASSERT_EQ(S_OK, factory->GetStream(second.Put()));
    EXPECT_EQ("<psf:PrintTicket/>", ReadAll(second.Get()));

    // SampleJob sets no class factory and no manual duplex program, so neither property is put in
    // the bag and asking for either fails.
    CVariant absent;
    EXPECT_TRUE(FAILED(bag->GetProperty("PrintClassFactory", &absent)));
    EXPECT_TRUE(FAILED(bag->GetProperty("VxmdFileName64", &absent)));
}

TEST(JobDescriptionTest, TheDesktopAndTheManualDuplexProgramWhenGiven)
{
    JobDescription job = SampleJob();
    const ComPtr<CUserDesktop> desktop = CUserDesktop::Create();
    // The class factory is built on the user desktop, so the objects it returns are that desktop's
    // own interfaces.
    job.classFactory = CPrintClassFactory::Create(desktop.Get()).Get();
    job.manualDuplexProgram = "xpschain-duplex";
    // The job's manual duplex program and this extra property both fill VxmdFileName64. The check
    // below shows the extra one is what the bag holds.
    job.extraProperties = {{"VxmdFileName64", "vendor-duplex"}};
    const auto bag = CPropertyBag::Create();
    std::string error;
    ASSERT_EQ(S_OK, FillPropertyBag(job, bag.Get(), &error)) << error;

    CVariant factory, program;
    ASSERT_EQ(S_OK, bag->GetProperty("PrintClassFactory", &factory));
    ASSERT_EQ(VT_UNKNOWN, factory.vt);
    ComPtr<IPrintClassObjectFactory> classFactory;
    ASSERT_EQ(S_OK, QueryTo(factory.punkVal, &classFactory));
    ComPtr<IPrintAsyncNotify> notify;
    EXPECT_EQ(S_OK, classFactory->GetPrintClassObject("Office Printer", IPrintAsyncNotify::kIid, notify.PutVoid()));
    // The pointer comparison shows the factory returns the desktop object itself, not a separate
    // object.
    EXPECT_EQ(static_cast<IPrintAsyncNotify*>(desktop.Get()), notify.Get());
    // A property given by the user replaces the default program.
    ASSERT_EQ(S_OK, bag->GetProperty("VxmdFileName64", &program));
    ASSERT_EQ(VT_BSTR, program.vt);
    EXPECT_EQ("vendor-duplex", BstrToUtf8(program.bstrVal));
}

TEST(JobDescriptionTest, ExtraPropertiesAreNumbersOrText)
{
    JobDescription job = SampleJob();
    struct Case {
        const char* name;
        const char* value;
        VARTYPE type;
    };
    // A value becomes VT_I4 only when the whole text is a 32-bit integer. "12a" has trailing
    // letters and 99999999999 is above 2147483647, so both stay VT_BSTR, as does the empty string.
    // The PrinterName row shows that an extra property replaces the built-in one of the same name.
    const Case cases[] = {
        {"LandscapeRotation", "90", VT_I4},      {"Negative", "-270", VT_I4}, {"Text", "EncoderX.dll", VT_BSTR},
        {"NotANumber", "12a", VT_BSTR},          {"TooBig", "99999999999", VT_BSTR}, {"Empty", "", VT_BSTR},
        {"PrinterName", "Overridden", VT_BSTR},
    };
    for (const Case& c : cases)
        job.extraProperties.emplace_back(c.name, c.value);
    const auto bag = CPropertyBag::Create();
    std::string error;
    ASSERT_EQ(S_OK, FillPropertyBag(job, bag.Get(), &error)) << error;
    for (const Case& c : cases) {
        CVariant value;
        ASSERT_EQ(S_OK, bag->GetProperty(c.name, &value)) << c.name;
        ASSERT_EQ(c.type, value.vt) << c.name;
        // std::stoi runs only on VT_I4 rows, whose texts are known to fit in an int.
        if (c.type == VT_I4)
            EXPECT_EQ(std::stoi(c.value), value.lVal) << c.name;
        else
            EXPECT_EQ(c.value, BstrToUtf8(value.bstrVal)) << c.name;
    }
    // DeleteProperty returns true only when it removed something, so a second delete of the same
    // name returns false.
    EXPECT_TRUE(bag->DeleteProperty("Text"));
    EXPECT_FALSE(bag->DeleteProperty("Text"));
    CVariant gone;
    EXPECT_TRUE(FAILED(bag->GetProperty("Text", &gone)));
}

// The pipeline's properties go into the bag with the same number-or-text rule, so "1" becomes
// VT_I4 1. OutputPlanes comes from both sources, 4 from the pipeline and 1 from the host, and the
// bag holds 1.
TEST(JobDescriptionTest, ThePipelinesPropertiesGoInUnlessTheHostGivesItsOwn)
{
    JobDescription job = SampleJob();
    job.pipelineProperties = {{"KeepXpsFeedLoaded", "1"}, {"OutputPlanes", "4"}};
    job.extraProperties = {{"OutputPlanes", "1"}};
    const auto bag = CPropertyBag::Create();
    std::string error;
    ASSERT_EQ(S_OK, FillPropertyBag(job, bag.Get(), &error)) << error;
    CVariant keep, planes;
    ASSERT_EQ(S_OK, bag->GetProperty("KeepXpsFeedLoaded", &keep));
    EXPECT_EQ(VT_I4, keep.vt);
    EXPECT_EQ(1, keep.lVal);
    ASSERT_EQ(S_OK, bag->GetProperty("OutputPlanes", &planes));
    EXPECT_EQ(1, planes.lVal) << "the host's property replaces the pipeline's";
}

// The printer description's watermark folder (relative: from the description's folder), which
// --property WatermarkFolder replaces, and the image the user chose on the command line.
TEST(JobDescriptionTest, TheWatermarkFolderOfThePrinterAndTheUsersImage)
{
    // mkdtemp rewrites the six X's in place and creates the directory, so the pattern must be a
    // writable array, not a string literal.
    char folder[] = "/tmp/xpschain-printer-XXXXXX";
    ASSERT_NE(mkdtemp(folder), nullptr);
    const std::string description = std::string(folder) + "/marks-printer.xml";
    std::ofstream(description) << R"(<PrinterDescription xmlns="http://schemas.xpschain.org/printing/2026/printer-description")"
                                  R"( xmlns:psk="http://schemas.microsoft.com/windows/2003/08/printing/printschemakeywords")"
                                  R"( name="Marks Printer" version="1"><WatermarkFolder path="marks"/>)"
                                  R"(<Feature name="psk:PageOrientation"><Option name="psk:Portrait"/></Feature></PrinterDescription>)";
    std::string name, error;
    // Registration returns the printer's name, and the jobs below use it to find the description's
    // settings.
    ASSERT_EQ(S_OK, PTRegisterPrinterDescription(description, &name, &error)) << error;
    // The folder is removed before any bag is filled, yet row one still expects folder + "/marks".
    // So the resolved path does not depend on the folder still existing.
    std::filesystem::remove_all(folder);
    struct Row {
        std::vector<std::pair<std::string, std::string>> extra;
        std::string userFile;
        std::string folder, file;  // the properties; "absent" when not set
    };
    // In row one nothing is overridden and no image is given, so the folder comes from the
    // description and UserWatermarkFile is missing. In row two the extra property replaces the
    // folder and the user's image is passed through.
    const Row rows[] = {
        {{}, "", std::string(folder) + "/marks", "absent"},
        {{{"WatermarkFolder", "/srv/marks"}}, "/home/ada/logo.png", "/srv/marks", "/home/ada/logo.png"},
    };
    for (const Row& row : rows) {
        JobDescription job = SampleJob();
        job.printerName = name;
        job.extraProperties = row.extra;
        job.userWatermarkFile = row.userFile;
        const auto bag = CPropertyBag::Create();
        ASSERT_EQ(S_OK, FillPropertyBag(job, bag.Get(), &error)) << error;
        // A failed lookup and a non-text value both map to "absent", so both rows compare as plain
        // strings.
        const auto text = [&](const char* property) {
            CVariant value;
            return SUCCEEDED(bag->GetProperty(property, &value)) && value.vt == VT_BSTR ? BstrToUtf8(value.bstrVal)
                                                                                         : std::string("absent");
        };
        EXPECT_EQ(text("WatermarkFolder"), row.folder);
        EXPECT_EQ(text("UserWatermarkFile"), row.file);
    }
}

// PublishJob makes the job visible to spooler-style calls: the driver directory, opening the
// printer by name, and GetJobW by job id.
TEST(JobDescriptionTest, TheSpoolerViewAnswersForThePublishedJob)
{
    const JobDescription job = SampleJob();
    PublishJob(job);
    EXPECT_EQ("/opt/driver", GetPrinterDriverDirectoryW());

    HPRINTER printer = nullptr;
    ASSERT_EQ(S_OK, OpenPrinterW("Office Printer", &printer));
    JobInfo info;
    ASSERT_EQ(S_OK, GetJobW(printer, 42, &info));
    EXPECT_EQ("report.xps", info.document);
    EXPECT_EQ("ada", info.userName);
    EXPECT_EQ("Office Printer", info.printerName);
    EXPECT_EQ(JOB_STATUS_PRINTING, info.status);
    // SampleJob leaves the submission time unset, so the test only asks for a time later than this
    // fixed bound.
    EXPECT_GT(info.submittedUnixSeconds, 1700000000);
    // The status set here is what the next GetJobW reports.
    SpoolerSetJobStatus(42, JOB_STATUS_DELETING);
    ASSERT_EQ(S_OK, GetJobW(printer, 42, &info));
    EXPECT_EQ(JOB_STATUS_DELETING, info.status);
    EXPECT_EQ(ResultNotFound, GetJobW(printer, 43, &info));
    // After SpoolerRemoveJob the id is no longer found, even though the printer handle is still
    // open.
    SpoolerRemoveJob(42);
    EXPECT_EQ(ResultNotFound, GetJobW(printer, 42, &info));
    ClosePrinter(printer);

    HPRINTER unknown = nullptr;
    // An unknown printer name fails with the invalid-name error and leaves the handle null.
    EXPECT_EQ(HRESULT_FROM_WIN32(ERROR_INVALID_PRINTER_NAME), OpenPrinterW("Nobody's Printer", &unknown));
    EXPECT_EQ(nullptr, unknown);
}

TEST(JobDescriptionTest, TheJobsUserTimeLanguageAndPrinterHandle)
{
    JobDescription job = SampleJob();
    job.jobId = 44;
    job.userName = "alice";
    // A submission time given in the job reaches GetJobW unchanged through the handle stored
    // below.
    job.submittedUnixSeconds = 1236211620;  // 2009-03-05T00:07:00Z
    const auto bag = CPropertyBag::Create();
    std::string error;
    ASSERT_EQ(S_OK, FillPropertyBag(job, bag.Get(), &error)) << error;
    PublishJob(job);

    CVariant language, ids, handle;
    ASSERT_EQ(S_OK, bag->GetProperty("LangDllName64", &language));
    // With no language module or date-time ids given in the job, the bag holds the default
    // constants.
    EXPECT_EQ(kDefaultLanguageModule, BstrToUtf8(language.bstrVal));
    ASSERT_EQ(S_OK, bag->GetProperty("DataTimeID", &ids));
    EXPECT_EQ(kDefaultDateTimeIds, BstrToUtf8(ids.bstrVal));

    HPRINTER printer = nullptr;
    ASSERT_EQ(S_OK, OpenPrinterW("Office Printer", &printer));
    // AddPrinterHandle stores the open handle as VT_UI8, an integer wide enough for a pointer.
    // GetJobW below casts it back.
    ASSERT_EQ(S_OK, AddPrinterHandle(bag.Get(), printer));
    ASSERT_EQ(S_OK, bag->GetProperty("PrinterHandle", &handle));
    ASSERT_EQ(VT_UI8, handle.vt);
    // The filters reach the job's user and time through the handle.
    JobInfo info;
    ASSERT_EQ(S_OK, GetJobW(reinterpret_cast<HPRINTER>(handle.ullVal), 44, &info));
    EXPECT_EQ("alice", info.userName);
    EXPECT_EQ(1236211620, info.submittedUnixSeconds);
    DriverInfo driver;
    ASSERT_EQ(S_OK, GetPrinterDriverW(printer, &driver));
    // The config file path is the job's driver directory followed by "/3/XCUI.DLL".
    EXPECT_EQ("/opt/driver/3/XCUI.DLL", driver.configFile);
    SpoolerRemoveJob(44);
    ClosePrinter(printer);
}

TEST(JobDescriptionTest, TheJobTimeIsReadAsIso8601)
{
    // The seconds field is optional and a space may stand in for T. An offset is subtracted: 01:07
    // at +01:00 is 00:07 UTC, and 19:07 at -05:00 is 00:07 UTC on the next day. A leap day in a
    // leap year parses.
    const std::pair<const char*, std::int64_t> good[] = {
        {"2009-03-05T00:07:00Z", 1236211620},
        {"2009-03-05T00:07Z", 1236211620},
        {"2009-03-05 01:07:00+01:00", 1236211620},
        {"2009-03-04T19:07:00-05:00", 1236211620},
        {"2000-02-29T00:00:00Z", 951782400},
    };
    for (const auto& [text, expected] : good) {
        std::int64_t seconds = 0;
        std::string error;
        EXPECT_TRUE(ParseJobTime(text, &seconds, &error)) << text << ": " << error;
        EXPECT_EQ(expected, seconds) << text;
    }
    // The refused texts are: empty text, a date alone, unpadded fields, the leap day in a non-leap
    // year, hour 24, trailing characters, a one-digit offset, a word, and second 60. Every error
    // names the --job-time option.
    for (const char* text : {"", "2009-03-05", "2009-3-5T00:07", "2009-02-29T00:00Z", "2009-03-05T24:00Z",
                             "2009-03-05T00:07:00ZZ", "2009-03-05T00:07+1", "yesterday", "2009-03-05T00:07:60Z"}) {
        std::int64_t seconds = 0;
        std::string error;
        EXPECT_FALSE(ParseJobTime(text, &seconds, &error)) << text;
        EXPECT_NE(std::string::npos, error.find("--job-time")) << error;
    }
}

TEST(JobDescriptionTest, TheUserHasAName)
{
    // LoginUserName must find a name for the account that runs the tests.
    EXPECT_FALSE(LoginUserName().empty());
}

} // namespace
