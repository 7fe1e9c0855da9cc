// The resource callbacks: part lookup through the page, the caller's allocator, the wait for a part
// still arriving, and the ConverterImage of every frame format the converter takes.
#include <gtest/gtest.h>

#include <cmath>
#include <cstdlib>
#include <cstring>

#include <tiffio.h>

#include "platform/imaging/ImageFrame.h"
#include "rip/ConverterImage.h"
#include "rip/DecodedImageCache.h"
#include "rip/MarkupFeeder.h"
#include "rip/ResourceCallbacks.h"
#include "tests/rip/ConverterHarness.h"
#include "tests/rip/ImageFixtures.h"
#include "tests/support/TestParts.h"

namespace {

// The page's own name, against which relative resource names resolve: "a.png" becomes
// "/Documents/1/Pages/a.png" and "../Resources/Fonts/a.odttf" becomes
// "/Documents/1/Resources/Fonts/a.odttf".
constexpr char kPageUri[] = "/Documents/1/Pages/1.fpage";
using CTestProfilePart = CTestPart<IPartColorProfile>;
using Bytes = std::vector<std::uint8_t>;

// The caller's allocator, counting what it hands out and gets back.
struct AllocatorLog {
    // Counts every call to Allocate, the refused ones too, so a test can tell whether a failure
    // came before or after memory was asked for.
    int allocations = 0;
    // Counts only non-null blocks handed back, so freeing a null pointer does not hide an
    // unbalanced allocation.
    int releases = 0;
    // The size of the latest request; the helpers take it as the length of the block just served,
    // so the served block must be the last thing allocated.
    std::uint32_t lastSize = 0;
    // When set, Allocate still counts the request but returns null, standing for a caller that has
    // no memory to give.
    bool fail = false;
};
// Global rather than a fixture member because ConvertFrame and the plain callback functions have
// no fixture to reach; SetUp resets it for each test.
AllocatorLog allocator;

// Matches the allocator signature the callbacks take; a zero-size request still gets a one-byte
// block, so an empty resource is served as a non-null pointer that Release can count.
void* Allocate(std::uint32_t size)
{
    ++allocator.allocations;
    allocator.lastSize = size;
    return allocator.fail ? nullptr : std::malloc(size ? size : 1);
}

// Counts before freeing; only a non-null block raises the count.
void Release(void* block)
{
    if (block)
        ++allocator.releases;
    std::free(block);
}

// Three attempts, so the wait tests finish in milliseconds; the test of an arriving part checks
// that exactly this many reads are made.
const ResourceWait kShortWait{3, std::chrono::milliseconds(1)};

class ResourceCallbacksTest : public ::testing::Test {
protected:
    // The log is shared by every test, so it is cleared here; otherwise counts from one test would
    // leak into the next.
    void SetUp() override { allocator = {}; }

    // A page holding resources under their absolute names.
    ComPtr<CTestFixedPage> page = MakeTestObject<CTestFixedPage>(kPageUri);

    // Assignment replaces any part already under the name, which the digest test uses to serve new
    // bytes under the same name for each page.
    template <class Part>
    void AddResource(const std::string& name, const std::string& content)
    {
        // The page's resource map holds IUnknown pointers, so the part is upcast before it is
        // stored.
        page->resources[name] = ComPtr<IUnknown>(static_cast<IUnknown*>(MakeTestObject<Part>(name, content).Get()));
    }

    // The image block served for name, or an empty one on failure.
    Bytes ImageOf(const std::string& name)
    {
        // Stays null if serving fails before anything is allocated.
        void* data = nullptr;
        // ServeImageData is given the short wait so a missing part is refused quickly.
        if (!ServeImageData(Allocate, Release, page.Get(), name.c_str(), &data, kShortWait))
            return {};
        // The block's length is not returned by ServeImageData, so lastSize stands for it; this
        // holds only while the image block is the last allocation made.
        Bytes block(static_cast<std::uint8_t*>(data), static_cast<std::uint8_t*>(data) + allocator.lastSize);
        // Handing the block back keeps allocations and releases equal, which several tests check
        // at their end.
        Release(data);
        return block;
    }
};

// The block BuildConverterImage makes of a hand-made frame; empty on failure.
Bytes ConvertFrame(WICPixelFormat format, std::uint32_t width, Bytes row, std::vector<std::uint32_t> palette = {})
{
    // A single row, so each case lists exactly one row of source bytes and the pixels it must
    // become.
    ImageFrameInfo info;
    info.width = width;
    info.height = 1;
    info.format = format;
    info.palette = std::move(palette);
    // The frame takes the row bytes as they are, with no padding; each case's row is sized to its
    // width and format.
    CMemoryImageFrame frame(info, std::move(row));
    void* data = nullptr;
    // A failed HRESULT gives an empty block; the test of refused formats then checks that no
    // allocation was made.
    if (FAILED(BuildConverterImage(frame, Allocate, Release, &data)))
        return {};
    // As in ImageOf, the block's length is taken from the size of the last request.
    Bytes block(static_cast<std::uint8_t*>(data), static_cast<std::uint8_t*>(data) + allocator.lastSize);
    Release(data);
    return block;
}

// Lays out each value's bytes in host byte order, so 16-bit 0x3800 becomes {0x00, 0x38} on a
// little-endian host, the layout the frame formats read.
template <class T>
Bytes BytesOf(std::initializer_list<T> values)
{
    Bytes out;
    for (T value : values) {
        std::uint8_t raw[sizeof(T)];
        std::memcpy(raw, &value, sizeof raw);
        out.insert(out.end(), raw, raw + sizeof raw);
    }
    return out;
}

// One row to convert and the header fields and samples the converted block must hold.
struct PixelCase {
    const char* name;
    WICPixelFormat format;
    std::uint32_t width;
    Bytes row;
    std::vector<std::uint32_t> palette;
    // Expected in header byte 16: 1 for one grey sample, 3 for three colour samples, up to 8 for
    // eight channels.
    std::uint8_t bytesPerPixel;
    // Expected in header byte 17; in these cases one grey sample gives 0, three colours 1, three
    // colours with alpha 9, four CMYK samples 2 and five 10.
    std::uint8_t colourType;
    // Eight-bit samples in output order, with any alpha last.
    Bytes pixels;
    std::string file = {};  // a TIFF of the row served as an image part instead; format, width and row unused
};

// A one-row TIFF of IEEE float samples with the bits, samples and alpha given.
std::string FloatTiff(std::uint32_t width, std::uint16_t bits, std::uint16_t samples, Bytes row,
                      std::uint16_t alpha = EXTRASAMPLE_UNSPECIFIED)
{
    // Two or four samples mean grey or RGB plus one extra sample, marked with the alpha kind
    // given.
    const bool extra = samples == 2 || samples == 4;
    // Three or more samples are tagged RGB and fewer min-is-black, so one- and two-sample files
    // decode as grey.
    return MakeTiff({width, 1, bits, samples, SAMPLEFORMAT_IEEEFP,
                     static_cast<std::uint16_t>(samples >= 3 ? PHOTOMETRIC_RGB : PHOTOMETRIC_MINISBLACK), alpha, extra,
                     std::move(row)});
}

// Worked values: float 0.5 maps through the curve to 179 and 0.01 to 11, above 1 clamps to 255 and
// below 0 to 0; 16-bit fixed point 4096 is 4096/8192 = 0.5, so 179; half 0x3800 is 0.5 and 0x7C00
// (infinity) gives 255; RGBE mantissa 128 at exponent 129 is 1.0 and gives 255, while exponent 0
// gives 0; premultiplied 64 at alpha 128 is 64 × 255 / 128 = 127.5, truncated to 127.
TEST_F(ResourceCallbacksTest, EveryFrameFormatBecomesEightBitSamples)
{
    const PixelCase cases[] = {
        {"24bppBGR reordered", WICPixelFormat24bppBGR, 2, {1, 2, 3, 4, 5, 6}, {}, 3, 1, {3, 2, 1, 6, 5, 4}},
        {"32bppBGR drops the fourth byte", WICPixelFormat32bppBGR, 1, {1, 2, 3, 9}, {}, 3, 1, {3, 2, 1}},
        {"24bppRGB copied", WICPixelFormat24bppRGB, 1, {7, 8, 9}, {}, 3, 1, {7, 8, 9}},
        {"32bppBGRA", WICPixelFormat32bppBGRA, 1, {1, 2, 3, 4}, {}, 4, 9, {3, 2, 1, 4}},
        {"32bppPBGRA un-premultiplied, alpha 0 white", WICPixelFormat32bppPBGRA, 2, {64, 64, 64, 128, 0, 0, 0, 0}, {}, 4, 9,
         {127, 127, 127, 128, 255, 255, 255, 0}},
        {"32bppGrayFloat through the curve", WICPixelFormat32bppGrayFloat, 4, BytesOf<float>({0.5f, 0.01f, 1.5f, -1.0f}),
         {}, 1, 0, {179, 11, 255, 0}},
        {"128bppRGBFloat skips the fourth sample", WICPixelFormat128bppRGBFloat, 1,
         BytesOf<float>({0.5f, 1.0f, 0.0f, 0.5f}), {}, 3, 1, {179, 255, 0}},
        {"128bppRGBAFloat alpha through the curve", WICPixelFormat128bppRGBAFloat, 1,
         BytesOf<float>({0.5f, 1.0f, 0.0f, 0.01f}), {}, 4, 9, {179, 255, 0, 11}},
        {"128bppPRGBAFloat", WICPixelFormat128bppPRGBAFloat, 2, BytesOf<float>({0.5f, 0.5f, 0.5f, 1.0f, 0.3f, 0.3f, 0.3f, 0.0f}),
         {}, 4, 9, {179, 179, 179, 255, 255, 255, 255, 0}},
        {"1bppIndexed with a one-colour palette", WICPixelFormat1bppIndexed, 4, {0b10010000}, {0xFF102030}, 4, 9,
         {0, 0, 0, 0, 0x10, 0x20, 0x30, 0xFF, 0x10, 0x20, 0x30, 0xFF, 0x10, 0x20, 0x30, 0xFF}},
        {"4bppIndexed", WICPixelFormat4bppIndexed, 2, {0x10}, {0x80FF0000, 0xFF00FF00}, 4, 9, {0, 255, 0, 255, 255, 0, 0, 0x80}},
        {"BlackWhite", WICPixelFormatBlackWhite, 3, {0b10100000}, {}, 1, 0, {255, 0, 255}},
        {"2bppGray unscaled", WICPixelFormat2bppGray, 4, {0b00011011}, {}, 1, 0, {0, 1, 2, 3}},
        {"4bppGray unscaled", WICPixelFormat4bppGray, 2, {0xA5}, {}, 1, 0, {10, 5}},
        {"16bppGray high byte", WICPixelFormat16bppGray, 1, {0x34, 0x12}, {}, 1, 0, {0x12}},
        {"16bppBGR555", WICPixelFormat16bppBGR555, 1, BytesOf<std::uint16_t>({31 << 10 | 0 << 5 | 15}), {}, 3, 1, {255, 0, 123}},
        {"16bppBGR565", WICPixelFormat16bppBGR565, 1, BytesOf<std::uint16_t>({0 << 11 | 63 << 5 | 31}), {}, 3, 1, {0, 255, 255}},
        {"32bppBGR101010 top bits", WICPixelFormat32bppBGR101010, 1, BytesOf<std::uint32_t>({0x3FFu << 20 | 0x200u}), {}, 3, 1,
         {255, 0, 128}},
        {"48bppRGB high bytes", WICPixelFormat48bppRGB, 1, {1, 10, 2, 20, 3, 30}, {}, 3, 1, {10, 20, 30}},
        {"64bppRGBA high bytes", WICPixelFormat64bppRGBA, 1, {1, 10, 2, 20, 3, 30, 4, 40}, {}, 4, 9, {10, 20, 30, 40}},
        {"64bppPRGBA un-premultiplied", WICPixelFormat64bppPRGBA, 1, {0, 64, 0, 32, 0, 0, 0, 128}, {}, 4, 9, {127, 63, 0, 128}},
        {"32bppCMYK copied", WICPixelFormat32bppCMYK, 1, {1, 2, 3, 4}, {}, 4, 2, {1, 2, 3, 4}},
        {"40bppCMYKAlpha copied", WICPixelFormat40bppCMYKAlpha, 1, {1, 2, 3, 4, 5}, {}, 5, 10, {1, 2, 3, 4, 5}},
        {"64bppCMYK high bytes", WICPixelFormat64bppCMYK, 1, {0, 1, 0, 2, 0, 3, 0, 4}, {}, 4, 2, {1, 2, 3, 4}},
        {"80bppCMYKAlpha high bytes", WICPixelFormat80bppCMYKAlpha, 1, {0, 1, 0, 2, 0, 3, 0, 4, 0, 5}, {}, 5, 10, {1, 2, 3, 4, 5}},
        {"16bppGrayFixedPoint", WICPixelFormat16bppGrayFixedPoint, 3, BytesOf<std::uint16_t>({4096, 0x8000, 8191}), {}, 1, 0,
         {179, 0, 255}},
        {"64bppRGBFixedPoint skips the fourth", WICPixelFormat64bppRGBFixedPoint, 1,
         BytesOf<std::uint16_t>({8191, 0, 4096, 99}), {}, 3, 1, {255, 0, 179}},
        {"32bppGrayFixedPoint", WICPixelFormat32bppGrayFixedPoint, 2, BytesOf<std::uint32_t>({16777215, 0x80000001u}), {}, 1, 0,
         {255, 0}},
        {"16bppGrayHalf", WICPixelFormat16bppGrayHalf, 4, BytesOf<std::uint16_t>({0x3800, 0x7C00, 0xB800, 0x3C00}), {}, 1, 0,
         {179, 255, 0, 255}},
        {"64bppRGBAHalf alpha through the curve", WICPixelFormat64bppRGBAHalf, 1,
         BytesOf<std::uint16_t>({0x3800, 0, 0x3C00, 0x3800}), {}, 4, 9, {179, 0, 255, 179}},
        {"32bppRGBE", WICPixelFormat32bppRGBE, 2, {1, 128, 0, 129, 200, 200, 200, 0}, {}, 3, 1, {9, 255, 0, 0, 0, 0}},
        {"24bpp3Channels", WICPixelFormat24bpp3Channels, 1, {1, 2, 3}, {}, 3, 5, {1, 2, 3}},
        {"40bpp4ChannelsAlpha", WICPixelFormat40bpp4ChannelsAlpha, 1, {1, 2, 3, 4, 5}, {}, 5, 13, {1, 2, 3, 4, 5}},
        {"64bpp3ChannelsAlpha high bytes", WICPixelFormat64bpp3ChannelsAlpha, 1, {0, 1, 0, 2, 0, 3, 0, 4}, {}, 4, 13,
         {1, 2, 3, 4}},
        {"128bpp8Channels high bytes", WICPixelFormat128bpp8Channels, 1,
         {0, 1, 0, 2, 0, 3, 0, 4, 0, 5, 0, 6, 0, 7, 0, 8}, {}, 8, 5, {1, 2, 3, 4, 5, 6, 7, 8}},
        {"TIFF 16bppGrayHalf", WICPixelFormatDontCare, 5, {}, {}, 1, 0, {179, 255, 0, 255, 11},
         FloatTiff(5, 16, 1, BytesOf<std::uint16_t>({0x3800, 0x7C00, 0xB800, 0x3C00, 0x211F}))},
        {"TIFF 48bppRGBHalf", WICPixelFormatDontCare, 1, {}, {}, 3, 1, {179, 0, 255},
         FloatTiff(1, 16, 3, BytesOf<std::uint16_t>({0x3800, 0, 0x3C00}))},
        {"TIFF 64bppRGBAHalf", WICPixelFormatDontCare, 1, {}, {}, 4, 9, {179, 0, 255, 179},
         FloatTiff(1, 16, 4, BytesOf<std::uint16_t>({0x3800, 0, 0x3C00, 0x3800}), EXTRASAMPLE_UNASSALPHA)},
        // Colours premultiplied: alpha 0 is white and clear; others are divided by the curve of
        // alpha, unrounded, and truncated once at the end (0.25 at alpha 0.5: 124.94 × 255 / 179.90).
        {"TIFF 128bppPRGBAFloat", WICPixelFormatDontCare, 4, {}, {}, 4, 9,
         {179, 179, 179, 255, 255, 255, 255, 0, 177, 255, 0, 179, 255, 255, 255, 0},
         FloatTiff(4, 32, 4,
                   BytesOf<float>({0.5f, 0.5f, 0.5f, 1.0f, 0.3f, 0.3f, 0.3f, 0.0f, 0.25f, 0.5f, 0.0f, 0.5f, 0.2f, 0.2f,
                                   0.2f, -0.5f}),
                   EXTRASAMPLE_ASSOCALPHA)},
        {"TIFF 128bppRGBAFloat", WICPixelFormatDontCare, 1, {}, {}, 4, 9, {179, 255, 0, 11},
         FloatTiff(1, 32, 4, BytesOf<float>({0.5f, 1.0f, 0.0f, 0.01f}), EXTRASAMPLE_UNASSALPHA)},
    };
    // File cases go through the image part and its decoder, the others straight to
    // BuildConverterImage; both must produce the same block layout.
    for (const PixelCase& c : cases) {
        SCOPED_TRACE(c.name);
        // The label becomes the part name, so every file case is stored under a name of its own.
        const std::string name = std::string("/Resources/") + c.name + ".tif";
        if (!c.file.empty())
            AddResource<CTestImagePart>(name, c.file);
        const Bytes block = c.file.empty() ? ConvertFrame(c.format, c.width, c.row, c.palette) : ImageOf(name);
        // Header plus pixels and nothing more: none of these frames carries a profile.
        ASSERT_EQ(block.size(), kConverterImageHeaderSize + c.pixels.size());
        // Every converted block opens with the same four marker bytes.
        EXPECT_EQ(Bytes(block.begin(), block.begin() + 4), (Bytes{'T', 'I', 'T', 'N'}));
        // Only the low byte of the width is compared; every width here is below 256.
        EXPECT_EQ(block[8], c.width);
        EXPECT_EQ(block[16], c.bytesPerPixel);
        EXPECT_EQ(block[17], c.colourType);
        EXPECT_EQ(Bytes(block.begin() + kConverterImageHeaderSize, block.end()), c.pixels);
    }
    // Every block served or built was handed back, including the ones from the TIFF cases.
    EXPECT_EQ(allocator.allocations, allocator.releases);
}

// Frames of no known format, or indexed frames with no palette, are refused before the caller is
// asked for memory.
TEST_F(ResourceCallbacksTest, FramesTheConverterCannotTakeFailWithoutAllocating)
{
    EXPECT_TRUE(ConvertFrame(WICPixelFormatDontCare, 1, {0}).empty());
    EXPECT_TRUE(ConvertFrame(WICPixelFormat8bppIndexed, 1, {0}).empty()) << "indexed without a palette";
    EXPECT_EQ(allocator.allocations, 0);
}

// Six bytes of pixels for a 2 × 1 RGB image after the 512-byte header.
TEST_F(ResourceCallbacksTest, PngWithoutResolutionSays96Dpi)
{
    AddResource<CTestImagePart>("/Resources/plain.png", MakePng({2, 1, 2, 8, {1, 2, 3, 4, 5, 6}}));
    PngFixture withResolution{1, 1, 0, 8, {7}};
    // 11811 pixels per metre × 0.0254 metres per inch = 299.9994 dpi.
    withResolution.pixelsPerMetre = 11811;  // 299.9994 dpi
    AddResource<CTestImagePart>("/Resources/dense.png", MakePng(withResolution));

    const Bytes plain = ImageOf("/Resources/plain.png");
    ASSERT_EQ(plain.size(), 512u + 6);
    // Little-endian 16-bit width 2, height 1 and resolution 96 × 96 at bytes 8 to 15, then three
    // bytes per pixel and colour type 1.
    EXPECT_EQ(Bytes(plain.begin() + 8, plain.begin() + 18), (Bytes{2, 0, 1, 0, 96, 0, 96, 0, 3, 1}));
    // The resolution is a whole number, so its fraction field at bytes 32 to 35 stays zero.
    EXPECT_EQ(Bytes(plain.begin() + 32, plain.begin() + 36), (Bytes{0, 0, 0, 0}));
    EXPECT_EQ(Bytes(plain.begin() + 512, plain.end()), (Bytes{1, 2, 3, 4, 5, 6}));

    const Bytes dense = ImageOf("/Resources/dense.png");
    ASSERT_EQ(dense.size(), 512u + 1);
    // The integer part of 299.9994 dpi; the fraction goes into bytes 32 and 33.
    EXPECT_EQ(dense[12] | dense[13] << 8, 299);
    // The second PNG is one-sample grey, which the header marks as type 0.
    EXPECT_EQ(dense[17], 0);
    // 0.9994 × 65536 is about 65497, so only the upper range is required.
    EXPECT_GT(dense[32] | dense[33] << 8, 65000) << "the fraction .9994 × 65536";
}

TEST_F(ResourceCallbacksTest, EmbeddedProfileFollowsThePixels)
{
    // Ten by ten RGB makes 300 bytes of pixels.
    PngFixture fixture{10, 10, 2, 8, Bytes(300, 0x55)};
    fixture.iccProfile = MakeIccProfile(3144);
    AddResource<CTestImagePart>("/Resources/profiled.png", MakePng(fixture));

    const Bytes block = ImageOf("/Resources/profiled.png");
    // 512 + 300 + 3144 = 3956: the profile follows the pixels directly.
    ASSERT_EQ(block.size(), 3956u);
    EXPECT_EQ(block[23], 2);
    // Big-endian offset 0x032C = 812 = 512 + 300, then length 0x0C48 = 3144.
    EXPECT_EQ(Bytes(block.begin() + 24, block.begin() + 32), (Bytes{0, 0, 0x03, 0x2C, 0, 0, 0x0C, 0x48}));
    // The profile bytes are copied as the PNG holds them, up to the end of the block.
    EXPECT_EQ(std::string(block.begin() + 812, block.end()), fixture.iccProfile);
}

// The size check precedes the allocation, so neither refusal costs the caller memory.
TEST_F(ResourceCallbacksTest, AbsurdImageSizeFailsBeforeAllocating)
{
    AddResource<CTestImagePart>("/Resources/huge.png", MakePngHeaderOnly(100000, 100000));
    AddResource<CTestImagePart>("/Resources/tall.png", MakePngHeaderOnly(16, 70000));
    EXPECT_TRUE(ImageOf("/Resources/huge.png").empty());
    // 70000 exceeds 65535, the largest value the header's 16-bit fields can hold.
    EXPECT_TRUE(ImageOf("/Resources/tall.png").empty()) << "sides beyond 16 bits cannot be described";
    EXPECT_EQ(allocator.allocations, 0);
}

TEST_F(ResourceCallbacksTest, FontsAndProfilesAreThePartsBytes)
{
    // An explicit length of 14 keeps the leading zero bytes, so a copy that stopped at a NUL would
    // fail the comparison.
    const std::string font("\0\1\0\0font bytes", 14);
    AddResource<CTestFontPart>("/Documents/1/Resources/Fonts/a.odttf", font);
    AddResource<CTestProfilePart>("/Resources/p.icc", "profile");
    void* data = nullptr;
    std::uint32_t size = 0;

    // Relative to the page, or absolute.
    ASSERT_EQ(GetXPSFontData(Allocate, Release, page.Get(), "../Resources/Fonts/a.odttf", nullptr, nullptr, &data, &size), 1);
    EXPECT_EQ(std::string(static_cast<char*>(data), size), font);
    Release(data);
    ASSERT_EQ(GetXPSICCData(Allocate, Release, page.Get(), "/Resources/p.icc", nullptr, nullptr, &data, &size), 1);
    EXPECT_EQ(std::string(static_cast<char*>(data), size), "profile");
    Release(data);

    // A part of another kind is not served.
    EXPECT_EQ(GetXPSICCData(Allocate, Release, page.Get(), "/Documents/1/Resources/Fonts/a.odttf", nullptr, nullptr, &data, &size), 0);
    EXPECT_EQ(data, nullptr);
    EXPECT_EQ(size, 0u);
    // Only the two successful calls allocated; the refusal cleared the outputs without asking for
    // memory.
    EXPECT_EQ(allocator.allocations, 2);
}

// A name is served only if it resolves to a part the page itself lists.
TEST_F(ResourceCallbacksTest, NamesThePageDoesNotHoldAreRefusedWithoutAllocating)
{
    AddResource<CTestFontPart>("/Resources/f.odttf", "font");
    AddResource<CTestImagePart>("/Resources/i.png", MakePng({1, 1, 0, 8, {0}}));
    // "/Documents/1/Pages/2.fpage"'s font: it belongs to another page.
    const char* names[] = {"/Resources/unknown.odttf", "/Documents/1/Resources/Fonts/page2.odttf",
                           "../../../../Resources/f.odttf", "file:///Resources/f.odttf", "//host/Resources/f.odttf",
                           "\\Resources\\f.odttf", "", "/Documents/1/Pages/1.fpage"};
    for (const char* name : names) {
        SCOPED_TRACE(name);
        // Outputs start as non-null and non-zero so the checks prove every refusal writes null and
        // zero into them.
        void* data = reinterpret_cast<void*>(1);
        std::uint32_t size = 7;
        EXPECT_EQ(GetXPSFontData(Allocate, Release, page.Get(), name, nullptr, nullptr, &data, &size), 0);
        EXPECT_EQ(data, nullptr);
        EXPECT_EQ(size, 0u);
        data = reinterpret_cast<void*>(1);
        EXPECT_EQ(GetXPSImageData(Allocate, Release, page.Get(), name, nullptr, nullptr, &data), 0);
        EXPECT_EQ(data, nullptr);
    }
    // A null name with null outputs is refused with 0 as well.
    EXPECT_EQ(GetXPSFontData(Allocate, Release, page.Get(), nullptr, nullptr, nullptr, nullptr, nullptr), 0);
    EXPECT_EQ(allocator.allocations, 0);
}

// A caller that returns no memory turns both calls into failures, each after exactly one request.
TEST_F(ResourceCallbacksTest, NoMemoryFromTheCallerIsAFailure)
{
    AddResource<CTestFontPart>("/Resources/f.odttf", "font");
    AddResource<CTestImagePart>("/Resources/i.png", MakePng({1, 1, 0, 8, {0}}));
    allocator.fail = true;
    void* data = nullptr;
    std::uint32_t size = 0;
    EXPECT_EQ(GetXPSFontData(Allocate, Release, page.Get(), "/Resources/f.odttf", nullptr, nullptr, &data, &size), 0);
    EXPECT_EQ(GetXPSImageData(Allocate, Release, page.Get(), "/Resources/i.png", nullptr, nullptr, &data), 0);
    EXPECT_EQ(data, nullptr);
    EXPECT_EQ(allocator.allocations, 2);
}

// A font part whose content arrives only after the first looks at it.
class CArrivingFontPart final : public CTestPart<IPartFont> {
public:
    using CTestPart::CTestPart;
    // The first emptyLooks reads return an empty stream, standing for content not yet written;
    // later reads give the real bytes.
    HRESULT GetStream(IPrintReadStream** stream) override
    {
        ++streams;
        if (streams <= emptyLooks) {
            *stream = CTestReadStream::Make({}).Detach();
            return S_OK;
        }
        return CTestPart::GetStream(stream);
    }
    HRESULT GetFontProperties(std::string*, EXpsFontOptions*) override { return E_NOTIMPL; }
    HRESULT SetFontContent(const char*) override { return E_NOTIMPL; }
    HRESULT SetFontOptions(EXpsFontOptions) override { return E_NOTIMPL; }

    // How many reads see the part empty before its content shows.
    int emptyLooks = 0;
    // Reads made so far, compared against the number of attempts the wait makes.
    int streams = 0;
};

// With two empty reads the third succeeds, so exactly three reads are made before the font is
// served.
TEST_F(ResourceCallbacksTest, WaitsForAPartStillArriving)
{
    auto arriving = MakeTestObject<CArrivingFontPart>("/Resources/late.odttf", "late font");
    arriving->emptyLooks = 2;
    page->resources["/Resources/late.odttf"] = ComPtr<IUnknown>(static_cast<IUnknown*>(arriving.Get()));
    void* data = nullptr;
    std::uint32_t size = 0;
    ASSERT_EQ(ServeFontData(Allocate, Release, page.Get(), "/Resources/late.odttf", &data, &size, kShortWait), 1);
    EXPECT_EQ(std::string(static_cast<char*>(data), size), "late font");
    EXPECT_EQ(arriving->streams, 3);
    Release(data);

    // Still empty after every attempt: the empty part is what there is.
    arriving->streams = 0;
    arriving->emptyLooks = 100;
    // With every attempt empty the wait gives up after kShortWait.attempts reads and serves the
    // empty part as a success of size zero.
    ASSERT_EQ(ServeFontData(Allocate, Release, page.Get(), "/Resources/late.odttf", &data, &size, kShortWait), 1);
    EXPECT_EQ(size, 0u);
    EXPECT_EQ(arriving->streams, kShortWait.attempts);
    // The zero-size block is still a real one-byte allocation, so it is handed back.
    Release(data);
}

// An image part that counts the readers asked of it: one a decoding.
class CCountedImagePart final : public CTestPart<IPartImage> {
public:
    using CTestPart::CTestPart;
    // Each reader counts as one decoding, so the count shows whether a decoded block was reused.
    HRESULT GetStream(IPrintReadStream** stream) override
    {
        ++streams;
        return CTestPart::GetStream(stream);
    }
    // The part reports itself as PNG, whatever its bytes are.
    HRESULT GetImageProperties(std::string* contentType) override
    {
        *contentType = "image/png";
        return S_OK;
    }
    HRESULT SetImageContent(const char*) override { return E_NOTIMPL; }
    int streams = 0;
};

// A page tied to its job's cache serves an image decoded before from there, byte for byte the
// same; an image too large for the budget, or a page of no job, is decoded each time.
TEST_F(ResourceCallbacksTest, AnImageIsDecodedOnceForTheJobWithinItsBudget)
{
    // A 2 × 1 RGB image: 512 + 6 bytes once decoded.
    const auto logo = MakeTestObject<CCountedImagePart>("/Resources/logo.png", MakePng({2, 1, 2, 8, {1, 2, 3, 4, 5, 6}}));
    // 64 × 64 × 3 = 12288 bytes of pixels, 12800 with the header.
    const auto large = MakeTestObject<CCountedImagePart>("/Resources/large.png", MakePng({64, 64, 2, 8, Bytes(64 * 64 * 3, 7)}));
    page->resources["/Resources/logo.png"] = ComPtr<IUnknown>(static_cast<IUnknown*>(logo.Get()));
    page->resources["/Resources/large.png"] = ComPtr<IUnknown>(static_cast<IUnknown*>(large.Get()));
    const Bytes unbound = ImageOf("/Resources/logo.png");
    ASSERT_FALSE(unbound.empty());

    // 4 × 12800 − 1 = 51199, a quarter of which is 12799.75, so the large block is one byte too
    // many to keep while the logo fits.
    CDecodedImageCache job(4 * (512 + 64 * 64 * 3) - 1);  // the large image is just over a quarter
    {
        // The binding ties the page to the job only for this block; leaving it unbinds the page.
        const CPageImageCacheBinding binding(page.Get(), &job);
        EXPECT_EQ(ImageOf("/Resources/logo.png"), unbound);
        EXPECT_EQ(ImageOf("/Resources/logo.png"), unbound);
        EXPECT_EQ(ImageOf("/Resources/large.png").size(), 512u + 64 * 64 * 3);
        EXPECT_EQ(ImageOf("/Resources/large.png").size(), 512u + 64 * 64 * 3);
    }
    // The second request inside the binding is served from the job's cache, so only one of the two
    // bound requests reads the part.
    EXPECT_EQ(logo->streams, 2) << "once unbound, once for the job";
    EXPECT_EQ(large->streams, 2) << "too large to keep";
    EXPECT_EQ(ImageOf("/Resources/logo.png"), unbound);
    EXPECT_EQ(logo->streams, 3) << "the page is no longer tied to the job";
    // A block served from the cache is a fresh allocation for the caller, and every one was given
    // back.
    EXPECT_EQ(allocator.allocations, allocator.releases);
}

// A colour profile part counting the readers asked of it; fonts take the same way.
class CCountedProfilePart final : public CTestProfilePart {
public:
    using CTestProfilePart::CTestProfilePart;
    HRESULT GetStream(IPrintReadStream** stream) override
    {
        ++streams;
        return CTestProfilePart::GetStream(stream);
    }
    int streams = 0;
};

TEST_F(ResourceCallbacksTest, APartsBytesAreReadOnceForTheJob)
{
    // Profile bytes go through the job's cache as images do.
    const auto profile = MakeTestObject<CCountedProfilePart>("/Resources/p.icc", "profile bytes");
    page->resources["/Resources/p.icc"] = ComPtr<IUnknown>(static_cast<IUnknown*>(profile.Get()));
    const auto served = [&] {
        void* data = nullptr;
        std::uint32_t size = 0;
        if (!ServeProfileData(Allocate, Release, page.Get(), "/Resources/p.icc", &data, &size, kShortWait))
            return std::string();
        std::string bytes(static_cast<char*>(data), size);
        Release(data);
        return bytes;
    };
    // The default budget is ample for a thirteen-byte profile.
    CDecodedImageCache job(kDecodedImageBudget);
    {
        const CPageImageCacheBinding binding(page.Get(), &job);
        EXPECT_EQ(served(), "profile bytes");
        EXPECT_EQ(served(), "profile bytes");
        EXPECT_EQ(served(), "profile bytes");
    }
    // Three requests, one read: the bytes were kept after the first.
    EXPECT_EQ(profile->streams, 1);
    EXPECT_EQ(served(), "profile bytes");
    EXPECT_EQ(profile->streams, 2) << "the page is no longer tied to the job";
    // Each of the four requests still gets its own block from the caller, cached or not.
    EXPECT_EQ(allocator.allocations, 4);
    EXPECT_EQ(allocator.allocations, allocator.releases);
}

TEST_F(ResourceCallbacksTest, UndecodableImagesFail)
{
    // Bytes that no decoder recognises.
    AddResource<CTestImagePart>("/Resources/text.png", "not an image at all");
    // Eight bytes in the JPEG XR layout; this format is not decoded.
    AddResource<CTestImagePart>("/Resources/i.wdp", std::string("II\xBC\x01\x20\0\0\0", 8));
    // Sixty bytes keep the signature and header but lose the row data.
    AddResource<CTestImagePart>("/Resources/no-rows.png", MakePng({4, 4, 2, 8, Bytes(48, 9)}).substr(0, 60));
    // Twenty bytes end before the header is complete.
    AddResource<CTestImagePart>("/Resources/no-header.png", MakePng({4, 4, 2, 8, Bytes(48, 9)}).substr(0, 20));
    EXPECT_TRUE(ImageOf("/Resources/text.png").empty());
    EXPECT_TRUE(ImageOf("/Resources/no-header.png").empty());
    EXPECT_TRUE(ImageOf("/Resources/i.wdp").empty()) << "JPEG XR is not decoded";
    // The first three failures are found before the block's size is known, so nothing is
    // allocated.
    EXPECT_EQ(allocator.allocations, 0);
    // Rows missing show only once the block is being filled: it goes back to the caller.
    EXPECT_TRUE(ImageOf("/Resources/no-rows.png").empty());
    EXPECT_EQ(allocator.allocations, 1);
    EXPECT_EQ(allocator.releases, 1);
}

TEST(PageResourceName, ResolvedAgainstThePageOrRefused)
{
    // Each reference paired with the absolute name it must resolve to against the page, or null
    // when it is to be refused.
    const struct {
        const char* reference;
        const char* resolved;  // null: refused
    } cases[] = {
        {"/Resources/a.png", "/Resources/a.png"},
        {"a.png", "/Documents/1/Pages/a.png"},
        {"../../../Resources/./a.png", "/Resources/a.png"},
        {"../../../../a.png", nullptr},
        {"http://example.com/a.png", nullptr},
        {"//server/a.png", nullptr},
        {"/Resources\\a.png", nullptr},
        {"/Resources/a\tb.png", nullptr},
        {"", nullptr},
        {"/", nullptr},
        {"/Resources/caf\xE9.png", "/Resources/caf\xC3\xA9.png"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.reference);
        const auto resolved = ResolvePageResourceName(kPageUri, c.reference);
        if (c.resolved) {
            ASSERT_TRUE(resolved.has_value());
            EXPECT_EQ(*resolved, c.resolved);
        } else {
            EXPECT_FALSE(resolved.has_value()) << *resolved;
        }
    }
}

// Through the reference converter: every resource the page names is asked for once per page.
TEST_F(ResourceCallbacksTest, ReferenceConverterAsksForEveryNamedResourceOnce)
{
    AddResource<CTestFontPart>("/Resources/f.odttf", "font bytes");
    AddResource<CTestImagePart>("/Resources/i.png", MakePng({2, 3, 2, 8, Bytes(18, 1)}));
    AddResource<CTestProfilePart>("/Resources/p.icc", "profile");
    page->content->bytes = R"(<FixedPage xmlns="http://schemas.microsoft.com/xps/2005/06" Width="816" Height="1056">
  <Glyphs FontUri="../../../Resources/f.odttf" UnicodeString="a" Fill="ContextColor /Resources/p.icc 1,0,0,0"/>
  <Glyphs FontUri="/Resources/f.odttf" UnicodeString="b"/>
  <Path><Path.Fill><ImageBrush ImageSource="{ColorConvertedBitmap /Resources/i.png /Resources/p.icc}"/></Path.Fill></Path>
  <Path><Path.Fill><ImageBrush ImageSource="/Resources/missing.png"/></Path.Fill></Path>
</FixedPage>)";
    ConverterHarness harness;
    ComPtr<CMarkupFeeder> feeder;
    // The feeder is given the page, page parameters and the harness's control and feed entry
    // points, which record each callback the converter makes.
    feeder.Attach(new CMarkupFeeder(page.Get(), {210000, 297000, 600, 600, 2, 3, 3, 8}, harness.control, harness.feed,
                                    true, {}, 0));
    ASSERT_EQ(feeder->Feed(page.Get(), nullptr), S_OK);

    std::vector<std::string> requests;
    // Only the resource callbacks are kept, reduced to one line each, so their order and outcomes
    // can be compared in a single list.
    for (const auto& call : harness.Calls()) {
        if (!call.Call().starts_with("GetXPS"))
            continue;
        std::string brief = call.Call() + " " + call.Get("name") + " " + call.Get("ok") + " " + call.Get("size");
        if (call.Call() == "GetXPSImageData" && call.Get("ok") == "true")
            brief += " " + call.Get("width") + "x" + call.Get("height") + " d" + call.Get("bytesPerPixel") + " type" +
                     call.Get("colorType") + " " + call.Get("resX") + "dpi";
        requests.push_back(brief);
        // The harness records a digest of the bytes each callback serves; for the profile it must
        // be the digest of "profile".
        if (call.Get("name") == "/Resources/p.icc") {
            EXPECT_EQ(call.Get("sha256"), "1900eab6c028483d7126599ee6f50de0d27907b5c65fa90524580b4b0f9852b0");
        }
    }
    EXPECT_EQ(requests, (std::vector<std::string>{
                            "GetXPSICCData /Resources/p.icc true 7",
                            "GetXPSFontData ../../../Resources/f.odttf true 10",
                            "GetXPSFontData /Resources/f.odttf true 10",
                            "GetXPSImageData /Resources/i.png true 530 2x3 d3 type1 96dpi",
                            "GetXPSImageData /Resources/missing.png false 0",
                        }));
}

// The reference converter keeps the digests of the page before: a part that serves other bytes
// under the same name has the digest of what it serves now.
TEST_F(ResourceCallbacksTest, ReferenceConverterDigestsWhatEachPageIsServed)
{
    constexpr char kProfileDigest[] = "1900eab6c028483d7126599ee6f50de0d27907b5c65fa90524580b4b0f9852b0";
    page->content->bytes = R"(<FixedPage xmlns="http://schemas.microsoft.com/xps/2005/06" Width="816" Height="1056">
  <Path Fill="ContextColor /Resources/p.icc 1,0,0,0"/>
</FixedPage>)";
    ConverterHarness harness;
    std::vector<std::string> digests;
    // Each page is served through a new part: the same bytes twice, changed bytes twice, then the
    // first bytes again.
    for (const char* bytes : {"profile", "profile", "changed", "changed", "profile"}) {
        AddResource<CTestProfilePart>("/Resources/p.icc", bytes);
        ComPtr<CMarkupFeeder> feeder;
        feeder.Attach(new CMarkupFeeder(page.Get(), {210000, 297000, 600, 600, 2, 3, 3, 8}, harness.control,
                                        harness.feed, true, {}, 0));
        ASSERT_EQ(feeder->Feed(page.Get(), nullptr), S_OK);
    }
    for (const auto& call : harness.Calls())
        if (call.Call() == "GetXPSICCData")
            digests.push_back(call.Get("sha256"));
    ASSERT_EQ(digests.size(), 5u);
    // The first page is served "profile" and gets its digest.
    EXPECT_EQ(digests[0], kProfileDigest);
    EXPECT_EQ(digests[1], kProfileDigest);
    // Changed bytes under the unchanged name give a different digest, so the converter's record
    // follows what is served, not the name.
    EXPECT_NE(digests[2], kProfileDigest);
    EXPECT_EQ(digests[3], digests[2]);
    // Back to the first bytes, back to the first digest.
    EXPECT_EQ(digests[4], kProfileDigest);
}

} // namespace
