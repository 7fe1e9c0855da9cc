// The reference converter as a vendor's converter would be driven: real libraries from the build's
// driver directory, output through the record stream.
#include <gtest/gtest.h>

#include <cstring>

#include "rip/XpsFeedLibrary.h"
#include "tests/rip/ConverterHarness.h"

namespace {

// Checks every delivery against the record rules while it reassembles them: a header is never cut,
// so wherever a header is due the call holds at least eight more bytes.
struct StrictReceiver {
    // Payload bytes still owed by the current record; zero means a header is due next.
    std::uint32_t remaining = 0;
    // The payloads of all records joined, parsed afterwards as the call log.
    std::string payload;
    int calls = 0;
    int callsWithTwoHeaders = 0;
    // Deliveries that ended in the middle of a payload.
    int cutPayloads = 0;
    // Set when a delivery ends with fewer header bytes than needed; the rest of that delivery is
    // then dropped.
    bool headerCut = false;

    // Alternates between reading a header and copying payload within one delivery. With an
    // eight-byte header, a 20-byte call at a record start reads a header of length 5, copies 5
    // bytes, then finds 7 bytes where a header is due and sets headerCut.
    static std::int32_t Write(const void* buffer, std::uint32_t count, void* context)
    {
        auto* self = static_cast<StrictReceiver*>(context);
        const auto* bytes = static_cast<const std::uint8_t*>(buffer);
        ++self->calls;
        int headers = 0;
        std::uint32_t i = 0;
        while (i < count) {
            if (self->remaining == 0) {
                if (count - i < kConverterRecordHeaderSize) {
                    self->headerCut = true;
                    return S_OK;
                }
                // Every record must be of the device data type.
                EXPECT_EQ(bytes[i], ConverterRecord_DeviceData);
                self->remaining = ReadConverterRecordHeader(bytes + i).length;
                i += kConverterRecordHeaderSize;
                ++headers;
                continue;
            }
            // Copies whichever is smaller, what the record still owes or what the call still
            // holds.
            const std::uint32_t k = std::min(self->remaining, count - i);
            self->payload.append(bytes + i, bytes + i + k);
            self->remaining -= k;
            i += k;
        }
        // Counted once per call whose last record continues in the next call.
        if (self->remaining != 0)
            ++self->cutPayloads;
        if (headers >= 2)
            ++self->callsWithTwoHeaders;
        return S_OK;
    }
};

// Clears stop and returns 1 on each call, so the converter is never asked to stop.
std::int32_t Poll(std::uint8_t* stop)
{
    *stop = 0;
    return 1;
}

// Copies no terminator; this relies on the target being zero-initialised, as job{} does.
void CopyUtf16(char16_t* target, std::u16string_view text)
{
    std::memcpy(target, text.data(), text.size() * sizeof(char16_t));
}

TEST(ReferenceConverter, LogsTheJobRecordAndTheDevMode)
{
    PrnCoreLibrary prnCore;
    ASSERT_EQ(prnCore.module.Result(), S_OK) << prnCore.module.Failure();
    StrictReceiver receiver;
    ConverterJobInfo job{};
    job.size = kConverterJobInfoSize;
    CopyUtf16(job.printerName, u"Büro \"2\"");
    CopyUtf16(job.documentName, u"Q3 \u20AC report");
    job.jobId = 42;
    job.one = 1;
    // The output name, encoder path, printer, document and job id given here reappear in the
    // PrnCtrlOpen record.
    void* control = prnCore.PrnCtrlOpen("driverout", 0, "/opt/drv/enc.so", StrictReceiver::Write, &receiver, &job, Poll);
    ASSERT_NE(control, nullptr);

    DEVMODE devMode{};
    devMode.dmSize = sizeof(DEVMODE);
    devMode.dmPaperSize = 11;
    devMode.dmPaperWidth = 1480;
    devMode.dmPaperLength = 2100;
    devMode.dmOrientation = DMORIENT_LANDSCAPE;
    devMode.dmDuplex = DMDUP_VERTICAL;
    devMode.dmYResolution = 600;
    EXPECT_EQ(prnCore.DevModeSet(&devMode, sizeof devMode, control), 1);
    EXPECT_EQ(prnCore.PrnCtrlClose(control), 1);

    // Exactly three records are expected: the open, the DEVMODE and the close, all reassembled
    // from receiver.payload.
    const auto calls = ParseCallLog(receiver.payload);
    ASSERT_EQ(calls.size(), 3u);
    EXPECT_EQ(calls[0].Call(), "PrnCtrlOpen");
    EXPECT_EQ(calls[0].Get("output"), "driverout");
    EXPECT_EQ(calls[0].Get("encoder"), "/opt/drv/enc.so");
    EXPECT_EQ(calls[0].Get("printer"), "Büro \"2\"");
    EXPECT_EQ(calls[0].Get("document"), "Q3 € report");
    EXPECT_EQ(calls[0].Number("jobId"), 42);
    EXPECT_EQ(calls[0].Number("poll"), 0);
    EXPECT_EQ(calls[1].Call(), "DevModeSet");
    // 220 is the sizeof(DEVMODE) set in dmSize; orientation 2 and duplex 2 are the values of
    // DMORIENT_LANDSCAPE and DMDUP_VERTICAL.
    EXPECT_EQ(calls[1].Number("size"), 220);
    EXPECT_EQ(calls[1].Number("paperSize"), 11);
    EXPECT_EQ(calls[1].Number("paperWidth"), 1480);
    EXPECT_EQ(calls[1].Number("paperLength"), 2100);
    EXPECT_EQ(calls[1].Number("orientation"), 2);
    EXPECT_EQ(calls[1].Number("duplex"), 2);
    EXPECT_EQ(calls[1].Number("yResolution"), 600);
    EXPECT_EQ(calls[2].Call(), "PrnCtrlClose");
    EXPECT_FALSE(receiver.headerCut);
}

TEST(ReferenceConverter, RefusesAJobRecordOfAnotherSize)
{
    PrnCoreLibrary prnCore;
    ASSERT_EQ(prnCore.module.Result(), S_OK) << prnCore.module.Failure();
    StrictReceiver receiver;
    ConverterJobInfo job{};
    // Any size other than kConverterJobInfoSize makes the open return nullptr before anything is
    // written.
    job.size = 1544;
    EXPECT_EQ(prnCore.PrnCtrlOpen("driverout", 0, "", StrictReceiver::Write, &receiver, &job, Poll), nullptr);
    EXPECT_EQ(receiver.calls, 0);
}

TEST(ReferenceConverter, MarkupTextIsLatinOneAndUnicodeStringIsUtf16)
{
    ConverterHarness harness;
    XpsFeedLibrary xpsFeed;
    ASSERT_EQ(xpsFeed.module.Result(), S_OK) << xpsFeed.module.Failure();
    // Names are Latin-1 bytes: 0xE9 is logged as "é" and 0xFF as "ÿ".
    EXPECT_EQ(xpsFeed.XPSStartElem("Caf\xE9", harness.feed), 1);
    EXPECT_EQ(xpsFeed.XPSReadAtt("Name", "a\"b\\c\t\xFF", harness.feed), 1);
    // The UnicodeString overload takes UTF-16; the surrogate pair of U+1F600 comes out as one
    // character.
    EXPECT_EQ(xpsFeed.XPSReadAtt("UnicodeString", u"\u4E2D\U0001F600!", harness.feed), 1);
    EXPECT_EQ(xpsFeed.XPSEndElem("Caf\xE9", harness.feed), 1);
    // A null feed is refused with 0 and records nothing.
    EXPECT_EQ(xpsFeed.XPSStartElem("Path", nullptr), 0);

    EXPECT_EQ(MarkupCalls(harness.Calls()),
              (std::vector<std::string>{"XPSStartElem Café", "XPSReadAtt Name=a\"b\\c\tÿ",
                                        "XPSReadAtt UnicodeString=中😀!", "XPSEndElem Café"}));
    EXPECT_NE(harness.log.find(R"("value":"a\"b\\c\u0009ÿ")"), std::string::npos);
}

// The reference converter opened for one job, its output checked by a StrictReceiver.
class StrictOutputTest : public testing::Test {
protected:
    // Opens the converter, then a conversion on it; feed is the handle the XPSFEED calls take.
    void SetUp() override
    {
        ASSERT_EQ(xpsFeed.module.Result(), S_OK) << xpsFeed.module.Failure();
        ConverterJobInfo job{};
        job.size = kConverterJobInfoSize;
        control = prnCore.PrnCtrlOpen("driverout", 0, "", StrictReceiver::Write, &receiver, &job, Poll);
        feed = prnCore.GetConvCntFromSPDLCnt(prnCore.PrnCtrlXPS2SPDLOpen(Poll, control));
        ASSERT_NE(feed, nullptr);
    }

    PrnCoreLibrary prnCore;
    XpsFeedLibrary xpsFeed;
    StrictReceiver receiver;
    void* control = nullptr;
    void* feed = nullptr;
};

TEST_F(StrictOutputTest, OutputIsCutAtVaryingPointsButNeverInAHeader)
{
    // 200 elements at two calls each give 400 lines. The open contributes three records before
    // them and the close one after, 404 in all, so Element100's start, the 201st line, sits at
    // index 203.
    for (int i = 0; i < 200; ++i) {
        const std::string name = "Element" + std::to_string(i);
        xpsFeed.XPSStartElem(name.c_str(), feed);
        xpsFeed.XPSEndCurElem(feed);
    }
    prnCore.PrnCtrlClose(control);

    EXPECT_FALSE(receiver.headerCut);
    EXPECT_EQ(receiver.remaining, 0u);
    // Many more calls than lines, some payloads cut, some calls carrying two records.
    EXPECT_GT(receiver.calls, 2 * 400);
    EXPECT_GT(receiver.cutPayloads, 100);
    EXPECT_GT(receiver.callsWithTwoHeaders, 10);
    const auto calls = ParseCallLog(receiver.payload);
    ASSERT_EQ(calls.size(), 404u);
    EXPECT_EQ(calls[203].Brief(), "XPSStartElem Element100");
}

TEST_F(StrictOutputTest, DeliversAPagesMarkupWhenItsRootEnds)
{
    // The records from opening have already been delivered.
    const int opened = receiver.calls;
    ASSERT_GT(opened, 0);
    xpsFeed.XPSStartElem("FixedPage", feed);
    for (int i = 0; i < 200; ++i) {
        xpsFeed.XPSStartElem("Path", feed);
        xpsFeed.XPSReadAtt("Data", "M 0,0 L 1,1", feed);
        xpsFeed.XPSEndCurElem(feed);
    }
    // Nothing is delivered while the page's root is still open.
    EXPECT_EQ(receiver.calls, opened);
    xpsFeed.XPSEndElem("FixedPage", feed);
    // The page's 602 lines in a few calls, all there once its root ended.
    EXPECT_GT(receiver.calls, opened);
    EXPECT_LT(receiver.calls - opened, 40);
    const auto calls = ParseCallLog(receiver.payload);
    ASSERT_FALSE(calls.empty());
    EXPECT_EQ(calls.back().Brief(), "XPSEndElem FixedPage");
    prnCore.PrnCtrlClose(control);
    EXPECT_EQ(receiver.remaining, 0u);
    EXPECT_FALSE(receiver.headerCut);
}

} // namespace
