// The bitmap watermark: a file of the printer's watermark folder, its size by its resolution, its
// place on the page, one image part for the job, and the names a ticket must not reach.
#include <gtest/gtest.h>

#include <sys/stat.h>

#include <atomic>
#include <chrono>
#include <filesystem>
#include <fstream>
#include <functional>

#include "platform/com/XDException.h"
#include "platform/imaging/ImageDecoder.h"
#include "platform/imaging/ImagingResult.h"
#include "prep/overlay/BitmapWatermark.h"
#include "tests/support/TestConsumer.h"
#include "tests/support/TestParts.h"
#include "tests/support/TestPropertyBag.h"
#include "tools/GeneratedImage.h"

namespace {

namespace fs = std::filesystem;

// Emits the lowest bytes of value, least significant first. For example, Le(0x0102, 2) gives the
// byte 0x02 and then 0x01.
std::string Le(std::uint32_t value, int bytes)
{
    std::string text;
    for (int i = 0; i < bytes; ++i)
        text += static_cast<char>(value >> (8 * i));
    return text;
}

// A 24-bit bottom-up BMP, red above and blue below, at pixelsPerMeter.
std::string Bmp24(std::uint32_t width, std::uint32_t height, std::uint32_t pixelsPerMeter)
{
    // Rows are padded to a multiple of four bytes. Width 5 needs 15 bytes and gets 16, while width
    // 300 needs exactly 900.
    const std::uint32_t rowBytes = (width * 3 + 3) / 4 * 4;
    std::string pixels;
    for (std::uint32_t y = 0; y < height; ++y) {
        std::string row;
        for (std::uint32_t x = 0; x < width; ++x)
            row += y < height / 2 ? std::string("\xFF\x00\x00", 3) : std::string("\x00\x00\xFF", 3);
        row.resize(rowBytes, '\0');
        pixels += row;
    }
    return "BM" + Le(54 + static_cast<std::uint32_t>(pixels.size()), 4) + Le(0, 4) + Le(54, 4) + Le(40, 4) + Le(width, 4) +
           Le(height, 4) + Le(1, 2) + Le(24, 2) + Le(0, 4) + Le(static_cast<std::uint32_t>(pixels.size()), 4) +
           Le(pixelsPerMeter, 4) + Le(pixelsPerMeter, 4) + Le(0, 4) + Le(0, 4) + pixels;
}

class BitmapWatermarkTest : public testing::Test {
protected:
    void SetUp() override
    {
        // The folder name carries the process id, so concurrent test runs do not share files.
        root = fs::temp_directory_path() / ("xpschain-bitmap-" + std::to_string(::getpid()));
        fs::create_directories(root / "watermarks");
        fs::create_directories(root / "private");
        // logo.bmp sits in the watermark folder and secret.bmp sits outside it. link.bmp is a
        // symlink inside the folder that leads to secret.bmp.
        Write("watermarks/logo.bmp", Bmp24(300, 150, 11811));
        Write("private/secret.bmp", Bmp24(4, 4, 0));
        fs::create_symlink(root / "private/secret.bmp", root / "watermarks/link.bmp");
        bag = MakeTestObject<CTestPropertyBag>();
        // The property bag tells the watermark which folder holds its files.
        bag->SetString(kWatermarkFolderProperty, (root / "watermarks").string());
    }
    void TearDown() override { fs::remove_all(root); }

    void Write(const std::string& name, const std::string& bytes) const
    {
        std::ofstream(root / name, std::ios::binary) << bytes;
    }

    OverlayContext Context(const std::string& file, IPrintPipelinePropertyBag* propertyBag) const
    {
        // The record turns on a bitmap watermark of the given file, scaled to 200 percent.
        WatermarkRecord record;
        record.on = true;
        record.settings.type = WatermarkType::Bitmap;
        record.settings.fileName = file;
        record.settings.scaling = 200;
        return MakeWatermarkContext(record, 1, propertyBag);
    }

    fs::path root;
    ComPtr<CTestPropertyBag> bag;
    // The consumer and the cache live for the whole test, which is how a single image part can
    // serve several pages.
    ComPtr<CTestConsumer> consumer = MakeTestObject<CTestConsumer>();
    CPartResourceCache cache;
};

TEST_F(BitmapWatermarkTest, ABitmapAt300DpiScaled200IsCentredAtItsSizeInInches)
{
    std::string firstName;
    // Each page gets a new watermark object but all share one cache, so the image part is made on
    // the first page and reused after.
    for (int page = 1; page <= 3; ++page) {
        auto fixedPage = MakeTestObject<CTestFixedPage>("/Documents/1/Pages/" + std::to_string(page) + ".fpage");
        CBitmapWatermark watermark(Context("logo.bmp", bag.Get()));
        ASSERT_EQ(S_OK, watermark.PrepareResources(consumer.Get(), fixedPage.Get(), &cache));
        // Worked numbers: the logo is 300 by 150 pixels at 300 dpi, which is 1 by 0.5 inch, or a
        // Viewbox of 96 by 48 at 96 units per inch. Scaled by 200 percent it fills 192 by 96.
        // Centred on an 816 by 1056 page, its corner lands at (816-192)/2 = 312 and (1056-96)/2 =
        // 480.
        ASSERT_EQ(S_OK, watermark.Layout(816, 1056, FitRect{}));
        EXPECT_FALSE(watermark.DrawsBeforeContent());
        std::string markup;
        ASSERT_EQ(S_OK, watermark.GetMarkup(&markup, false));
        if (firstName.empty()) {
            ASSERT_EQ(1u, consumer->records.size());
            firstName = consumer->records[0].uri;
        }
        EXPECT_EQ("<Path Data=\"M 312.00,480.00 L 312.00,576.00 504.00,576.00 504.00,480.00 z\"><Path.Fill>"
                  "<ImageBrush ImageSource=\"" + firstName + "\" Opacity=\"1.00\" ViewboxUnits=\"Absolute\" "
                  "Viewbox=\"0,0,96.00,48.00\" ViewportUnits=\"Absolute\" Viewport=\"312.00,480.00,192.00,96.00\"/>"
                  "</Path.Fill></Path>",
                  markup);
        // Each page gets the image part as its single resource, even when the part was made for an
        // earlier page.
        EXPECT_EQ(1u, fixedPage->resources.size());
    }
    EXPECT_EQ(1u, consumer->Count(SentKind::NewEmptyPart)) << "one image part for the job";
    // The part name starts with WM_ and the file name, and ends in .png although the source is a
    // BMP.
    EXPECT_EQ(0u, firstName.find("/WM_logo.bmp_"));
    EXPECT_EQ(".png", firstName.substr(firstName.size() - 4));

    // The part is a PNG of the image that states its resolution.
    ComPtr<IPartImage> image;
    ASSERT_EQ(S_OK, QueryTo(consumer->records[0].part.Get(), &image));
    const auto* part = static_cast<CTestImagePart*>(image.Get());
    EXPECT_EQ("image/png", part->imageContentType);
    ComPtr<IStream> stream;
    // The written bytes are decoded again to check that size and resolution survive the
    // conversion.
    ASSERT_EQ(S_OK, CreateStreamOnText(part->content->bytes, stream.Put()));
    std::unique_ptr<CImageFrame> frame;
    ASSERT_EQ(S_OK, DecodeImageFrame(stream.Get(), &frame));
    EXPECT_EQ(300u, frame->Info().width);
    EXPECT_EQ(150u, frame->Info().height);
    EXPECT_NEAR(300.0, frame->Info().resolutionX, 0.01);
}

TEST_F(BitmapWatermarkTest, ANameOutsideTheWatermarkFolderIsAMissingFile)
{
    const std::string outside = (root / "private/secret.bmp").string();
    struct Case {
        std::string file;
        IPrintPipelinePropertyBag* bag;
    };
    // Each of these is reported as a missing file: a name not in the folder, a relative climb out
    // of it, an absolute path outside it, a symlink leading out, an empty name, and a good name
    // with no property bag to find the folder.
    const Case cases[] = {{"missing.bmp", bag.Get()}, {"../private/secret.bmp", bag.Get()}, {outside, bag.Get()},
                          {"link.bmp", bag.Get()},    {"", bag.Get()},                    {"logo.bmp", nullptr}};
    for (const Case& c : cases) {
        auto page = MakeTestObject<CTestFixedPage>("/Documents/1/Pages/1.fpage");
        CBitmapWatermark watermark(Context(c.file, c.bag));
        EXPECT_EQ(HRESULT_FROM_WIN32(ERROR_FILE_NOT_FOUND), watermark.PrepareResources(consumer.Get(), page.Get(), &cache))
            << c.file;
        // Layout answers E_PENDING when no image was prepared.
        EXPECT_EQ(E_PENDING, watermark.Layout(816, 1056, FitRect{})) << c.file;
        EXPECT_TRUE(page->resources.empty());
    }
    // Nothing from a failed preparation goes into the cache.
    EXPECT_EQ(0u, cache.Size());
}

TEST_F(BitmapWatermarkTest, ATransparentBitmapIsHalfStrengthAndATextContextIsRefused)
{
    OverlayContext context = Context("logo.bmp", bag.Get());
    // A transparent overlay draws the bitmap at half opacity, and the outline flag has no effect
    // on a bitmap.
    context.watermark.overlayMethod = WatermarkOverlayMethod::Transparent;
    context.watermark.outline = true;
    CBitmapWatermark watermark(context);
    auto page = MakeTestObject<CTestFixedPage>("/Documents/1/Pages/1.fpage");
    ASSERT_EQ(S_OK, watermark.PrepareResources(consumer.Get(), page.Get(), &cache));
    ASSERT_EQ(S_OK, watermark.Layout(816, 1056, FitRect{}));
    std::string markup;
    ASSERT_EQ(S_OK, watermark.GetMarkup(&markup, false));
    EXPECT_NE(std::string::npos, markup.find("Opacity=\"0.50\"")) << "outline is for text only";
    EXPECT_FALSE(watermark.DrawsBeforeContent());

    // A context whose chosen settings ask for text makes the constructor throw.
    context.chosenSettings.type = WatermarkType::Text;
    EXPECT_THROW(CBitmapWatermark{context}, CXDException);
}

// Images a ticket may name that once hung the filter for minutes or vanished without a word: each
// is drawn, or left out at once with the reason in its failure.
struct HostileImage {
    const char* name;
    // Builds the file's bytes only when its test runs.
    std::function<std::string()> make;
    const char* reason;  // empty: drawn
};

// Prints the row by its name in gtest output instead of by its contents.
void PrintTo(const HostileImage& row, std::ostream* out) { *out << row.name; }

// The first three claim huge dimensions and must be refused with that claim named in the reason.
// The grey PNGs at 1, 2 and 4 bits per pixel must be drawn.
const HostileImage kHostileImages[] = {
    {"JpegClaiming65500Square", [] { return MakeClaimingJpeg(65500, 65500); }, "claims 65500 x 65500 pixels"},
    {"PngClaiming60000Square", [] { return MakeClaimingPng(60000, 60000, false); }, "claims 60000 x 60000 pixels"},
    {"RgbaPngClaiming30000Square", [] { return MakeClaimingPng(30000, 30000, true); }, "claims 30000 x 30000 pixels"},
    {"NoImageAtAll", [] { return std::string("not an image"); }, "cannot be decoded"},
    {"OneBitGreyPng", [] { return MakeGreyPng(16, 1); }, ""},
    {"TwoBitGreyPng", [] { return MakeGreyPng(16, 2); }, ""},
    {"FourBitGreyPng", [] { return MakeGreyPng(16, 4); }, ""},
};

class BitmapWatermarkHostileTest : public BitmapWatermarkTest, public testing::WithParamInterface<HostileImage> {};

TEST_P(BitmapWatermarkHostileTest, IsDrawnOrRefusedAtOnceWithItsReason)
{
    Write("watermarks/image.png", GetParam().make());
    auto page = MakeTestObject<CTestFixedPage>("/Documents/1/Pages/1.fpage");
    CBitmapWatermark watermark(Context("image.png", bag.Get()));
    // PrepareResources must finish within two seconds, whether it draws the image or refuses it.
    const auto start = std::chrono::steady_clock::now();
    const HRESULT hr = watermark.PrepareResources(consumer.Get(), page.Get(), &cache);
    EXPECT_LT(std::chrono::steady_clock::now() - start, std::chrono::seconds(2));
    // An empty reason marks a row that must be drawn.
    if (*GetParam().reason == '\0') {
        ASSERT_EQ(S_OK, hr) << watermark.FailureReason();
        ASSERT_EQ(S_OK, watermark.Layout(816, 1056, FitRect{}));
        // The part is a PNG of the image: black on the left, white on the right.
        ComPtr<IPartImage> image;
        ASSERT_EQ(S_OK, QueryTo(consumer->records.at(0).part.Get(), &image));
        ComPtr<IStream> stream;
        ASSERT_EQ(S_OK, CreateStreamOnText(static_cast<CTestImagePart*>(image.Get())->content->bytes, stream.Put()));
        std::unique_ptr<CImageFrame> frame;
        ASSERT_EQ(S_OK, DecodeImageFrame(stream.Get(), &frame));
        // The first converted row must still begin black and end white, so the low bit depths keep
        // their extreme values.
        std::vector<std::uint8_t> row(WICRowBytes(frame->Info().format, frame->Info().width));
        ASSERT_EQ(S_OK, frame->CopyRow(0, row.data(), row.size()));
        EXPECT_EQ(0, row[0]);
        EXPECT_EQ(255, row[row.size() - 1]);
    } else {
        EXPECT_TRUE(FAILED(hr));
        // The failure reason must start with the image's quoted name and contain the row's reason
        // text.
        EXPECT_EQ(0u, watermark.FailureReason().find("the image 'image.png' ")) << watermark.FailureReason();
        EXPECT_NE(std::string::npos, watermark.FailureReason().find(GetParam().reason)) << watermark.FailureReason();
        EXPECT_TRUE(page->resources.empty());
    }
}

// Each instance is named after its row's name, such as NoImageAtAll.
INSTANTIATE_TEST_SUITE_P(Images, BitmapWatermarkHostileTest, testing::ValuesIn(kHostileImages),
                         [](const testing::TestParamInfo<HostileImage>& row) { return std::string(row.param.name); });

// A FIFO in the watermark folder is never opened (it would block the filter), and the job's stop
// ends a long conversion at its next row.
TEST_F(BitmapWatermarkTest, AFifoIsNotOpenedAndAStoppedJobEndsTheConversion)
{
    // The FIFO must be refused as not a plain file and reported as missing, without the test
    // hanging on an open.
    ASSERT_EQ(0, ::mkfifo((root / "watermarks/fifo.png").c_str(), 0600));
    auto page = MakeTestObject<CTestFixedPage>("/Documents/1/Pages/1.fpage");
    CBitmapWatermark fifo(Context("fifo.png", bag.Get()));
    EXPECT_EQ(HRESULT_FROM_WIN32(ERROR_FILE_NOT_FOUND), fifo.PrepareResources(consumer.Get(), page.Get(), &cache));
    EXPECT_NE(std::string::npos, fifo.FailureReason().find("cannot be read as a plain file")) << fifo.FailureReason();

    // The stop flag is already set before preparation begins, so preparing ends with
    // ERROR_PRINT_CANCELLED.
    const std::atomic<std::int32_t> stopped{1};
    OverlayContext context = Context("logo.bmp", bag.Get());
    context.stopped = &stopped;
    CBitmapWatermark watermark(context);
    EXPECT_EQ(HRESULT_FROM_WIN32(ERROR_PRINT_CANCELLED), watermark.PrepareResources(consumer.Get(), page.Get(), &cache));
}

} // namespace
