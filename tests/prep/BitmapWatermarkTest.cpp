// The bitmap watermark: a file of the printer's watermark folder, its size by its resolution, its
// place on the page, one image part for the job, and the names a ticket must not reach.
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>

#include "platform/com/XDException.h"
#include "platform/imaging/ImageDecoder.h"
#include "prep/BitmapWatermark.h"
#include "tests/support/TestConsumer.h"
#include "tests/support/TestParts.h"
#include "tests/support/TestPropertyBag.h"

namespace {

namespace fs = std::filesystem;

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
        root = fs::temp_directory_path() / ("xpschain-bitmap-" + std::to_string(::getpid()));
        fs::create_directories(root / "watermarks");
        fs::create_directories(root / "private");
        Write("watermarks/logo.bmp", Bmp24(300, 150, 11811));
        Write("private/secret.bmp", Bmp24(4, 4, 0));
        fs::create_symlink(root / "private/secret.bmp", root / "watermarks/link.bmp");
        bag = MakeTestObject<CTestPropertyBag>();
        bag->SetString(kWatermarkFolderProperty, (root / "watermarks").string());
    }
    void TearDown() override { fs::remove_all(root); }

    void Write(const std::string& name, const std::string& bytes) const
    {
        std::ofstream(root / name, std::ios::binary) << bytes;
    }

    OverlayContext Context(const std::string& file, IPrintPipelinePropertyBag* propertyBag) const
    {
        WatermarkRecord record;
        record.on = true;
        record.settings.type = WatermarkType::Bitmap;
        record.settings.fileName = file;
        record.settings.scaling = 200;
        return MakeWatermarkContext(record, 1, propertyBag);
    }

    fs::path root;
    ComPtr<CTestPropertyBag> bag;
    ComPtr<CTestConsumer> consumer = MakeTestObject<CTestConsumer>();
    CPartResourceCache cache;
};

TEST_F(BitmapWatermarkTest, ABitmapAt300DpiScaled200IsCentredAtItsSizeInInches)
{
    std::string firstName;
    for (int page = 1; page <= 3; ++page) {
        auto fixedPage = MakeTestObject<CTestFixedPage>("/Documents/1/Pages/" + std::to_string(page) + ".fpage");
        CBitmapWatermark watermark(Context("logo.bmp", bag.Get()));
        ASSERT_EQ(S_OK, watermark.PrepareResources(consumer.Get(), fixedPage.Get(), &cache));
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
        EXPECT_EQ(1u, fixedPage->resources.size());
    }
    EXPECT_EQ(1u, consumer->Count(SentKind::NewEmptyPart)) << "one image part for the job";
    EXPECT_EQ(0u, firstName.find("/WM_logo.bmp_"));
    EXPECT_EQ(".png", firstName.substr(firstName.size() - 4));

    // The part is a PNG of the image that states its resolution.
    ComPtr<IPartImage> image;
    ASSERT_EQ(S_OK, QueryTo(consumer->records[0].part.Get(), &image));
    const auto* part = static_cast<CTestImagePart*>(image.Get());
    EXPECT_EQ("image/png", part->imageContentType);
    ComPtr<IStream> stream;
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
    const Case cases[] = {{"missing.bmp", bag.Get()}, {"../private/secret.bmp", bag.Get()}, {outside, bag.Get()},
                          {"link.bmp", bag.Get()},    {"", bag.Get()},                    {"logo.bmp", nullptr}};
    for (const Case& c : cases) {
        auto page = MakeTestObject<CTestFixedPage>("/Documents/1/Pages/1.fpage");
        CBitmapWatermark watermark(Context(c.file, c.bag));
        EXPECT_EQ(HRESULT_FROM_WIN32(ERROR_FILE_NOT_FOUND), watermark.PrepareResources(consumer.Get(), page.Get(), &cache))
            << c.file;
        EXPECT_EQ(E_PENDING, watermark.Layout(816, 1056, FitRect{})) << c.file;
        EXPECT_TRUE(page->resources.empty());
    }
    EXPECT_EQ(0u, cache.Size());
}

TEST_F(BitmapWatermarkTest, ATransparentBitmapIsHalfStrengthAndATextContextIsRefused)
{
    OverlayContext context = Context("logo.bmp", bag.Get());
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

    context.chosenSettings.type = WatermarkType::Text;
    EXPECT_THROW(CBitmapWatermark{context}, CXDException);
}

} // namespace
