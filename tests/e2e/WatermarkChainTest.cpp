// Watermarks through the chain: every corpus package printed with a job ticket asking for the text
// "CONFIDENTIAL", a Japanese text in a face of a font collection, and a bitmap of the printer's
// watermark folder. The output holds one font (or image) part that mutool and xpstopng load, and
// the watermark shows on every page they render.
#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "platform/com/ComPtr.h"
#include "platform/imaging/ImageDecoder.h"
#include "tests/e2e/E2eSupport.h"
#include "tests/support/ScratchDirectory.h"

namespace {

const std::string kConfidentialTicket = kSourceDirectory + "/examples/tickets/job-watermark-confidential.xml";

// The example ticket with its settings changed: each {from, to} replaced once.
std::string TicketWith(const std::vector<std::pair<std::string, std::string>>& changes)
{
    std::string ticket = ReadFileText(kConfidentialTicket);
    for (const auto& [from, to] : changes) {
        const std::size_t at = ticket.find(from);
        EXPECT_NE(std::string::npos, at) << from;
        if (at != std::string::npos)
            ticket.replace(at, from.size(), to);
    }
    return ticket;
}

std::string Value(const std::string& name, const std::string& value)
{
    return "name=\"xc:" + name + "\"><psf:Value xsi:type=\"xsd:" + (value.empty() || !std::isdigit(value[0]) ? "string" : "integer") +
           "\">" + value + "</psf:Value>";
}

// A PNG as xpstopng writes it, in grey levels.
bool ReadPngGrey(const std::string& path, GreyImage* image)
{
    ComPtr<IStream> stream;
    std::unique_ptr<CImageFrame> frame;
    if (FAILED(CreateStreamOnText(ReadFileText(path), stream.Put())) || FAILED(DecodeImageFrame(stream.Get(), &frame)))
        return false;
    const ImageFrameInfo& info = frame->Info();
    const bool bgra = info.format == WICPixelFormat32bppBGRA;
    if (!bgra && info.format != WICPixelFormat24bppRGB)
        return false;
    image->width = static_cast<int>(info.width);
    image->height = static_cast<int>(info.height);
    image->pixels.clear();
    std::vector<std::uint8_t> row(static_cast<std::size_t>(WICRowBytes(info.format, info.width)));
    for (std::uint32_t y = 0; y < info.height; ++y) {
        if (FAILED(frame->CopyRow(y, row.data(), row.size())))
            return false;
        for (std::uint32_t x = 0; x < info.width; ++x) {
            const std::uint8_t* p = row.data() + x * (bgra ? 4 : 3);
            const int alpha = bgra ? p[3] : 255;
            // Transparent pixels are the white paper.
            const int grey = (p[0] + p[1] + p[2]) / 3;
            image->pixels.push_back(static_cast<unsigned char>((grey * alpha + 255 * (255 - alpha)) / 255));
        }
    }
    return true;
}

// Pixels whose grey level differs by more than 8 between the two renders, over their shared area.
int ChangedPixels(const GreyImage& before, const GreyImage& after)
{
    int changed = 0;
    for (int y = 0; y < std::min(before.height, after.height); ++y)
        for (int x = 0; x < std::min(before.width, after.width); ++x)
            changed += std::abs(before.At(x, y) - after.At(x, y)) > 8;
    return changed;
}

using ImageReader = bool (*)(const std::string&, GreyImage*);

// Every page of the output differs from the input's page by at least minimum pixels.
void ExpectEveryPageChanged(const std::vector<std::string>& before, const std::vector<std::string>& after, ImageReader read,
                            int minimum, const std::string& renderer)
{
    ASSERT_EQ(before.size(), after.size()) << renderer;
    for (std::size_t i = 0; i < before.size(); ++i) {
        GreyImage in, out;
        ASSERT_TRUE(read(before[i], &in) && read(after[i], &out)) << renderer << " page " << i + 1;
        EXPECT_GE(ChangedPixels(in, out), minimum) << renderer << " page " << i + 1 << ": " << after[i];
    }
}

// The parts of the output whose names end with suffix.
std::vector<std::string> PartsEndingWith(const PackageParts& parts, const std::string& suffix)
{
    std::vector<std::string> names;
    for (const auto& [name, content] : parts) {
        if (name.ends_with(suffix))
            names.push_back(name);
    }
    return names;
}

// The page parts of the output: FixedPage markup, whether the layout filter composed it into a
// part of its own or not.
std::vector<std::string> Pages(const PackageParts& parts)
{
    std::vector<std::string> names;
    for (const auto& [name, content] : parts) {
        if (content.substr(0, 200).find("<FixedPage") != std::string::npos)
            names.push_back(name);
    }
    return names;
}

// For every page that draws text, the FontUri of the Glyphs that draw it.
std::vector<std::string> WatermarkFonts(const PackageParts& parts, const std::string& text)
{
    std::vector<std::string> uris;
    const std::string unicode = "UnicodeString=\"" + text + "\"";
    for (const std::string& page : Pages(parts)) {
        const std::string& content = parts.at(page);
        const std::size_t glyphs = content.find(unicode);
        const std::size_t uri = glyphs == std::string::npos ? glyphs : content.rfind("FontUri=\"", glyphs);
        if (uri != std::string::npos)
            uris.push_back(content.substr(uri + 9, content.find('"', uri + 9) - uri - 9));
    }
    return uris;
}

// Prints job with the given job ticket and more options; the output package's parts.
PackageParts PrintWith(const CScratchDirectory& scratch, const std::string& job, const std::string& ticket,
                       const std::vector<std::string>& more = {})
{
    scratch.Write("ticket.xml", ticket);
    std::vector<std::string> options = {"--stop-after", "finishfilter", "--quiet", "--job-ticket", scratch.File("ticket.xml")};
    options.insert(options.end(), more.begin(), more.end());
    const ProcessResult run = RunPrint(job, scratch.File("out.xps"), options);
    EXPECT_EQ(0, run.exitCode) << run.err;
    return run.exitCode == 0 ? ReadPackageParts(scratch.File("out.xps"), ZipCheck::kConsistent) : PackageParts{};
}

class WatermarkChainTest : public testing::TestWithParam<std::filesystem::path> {};

TEST_P(WatermarkChainTest, ConfidentialAcrossEveryPageInOneFontPart)
{
    CScratchDirectory scratch;
    const std::string job = GetParam().string();
    const PackageParts parts = PrintWith(scratch, job, ReadFileText(kConfidentialTicket));
    const std::vector<std::string> ours = WatermarkFonts(parts, "CONFIDENTIAL");
    ASSERT_FALSE(ours.empty()) << "no page carries the watermark";
    EXPECT_EQ(Pages(parts).size(), ours.size()) << "every page carries it";
    for (const std::string& uri : ours)
        EXPECT_EQ(ours.front(), uri) << "one font part for the job";
    EXPECT_TRUE(parts.count(ours.front())) << ours.front();

    std::vector<std::string> before, after;
    if (RenderWithMutool(job, scratch.Path(), "in", &before)) {
        ASSERT_TRUE(RenderWithMutool(scratch.File("out.xps"), scratch.Path(), "out", &after));
        ExpectEveryPageChanged(before, after, ReadPnm, 400, "mutool");
    }
    if (RenderWithXpsToPng(job, scratch.Path(), "gin", &before)) {
        ASSERT_TRUE(RenderWithXpsToPng(scratch.File("out.xps"), scratch.Path(), "gout", &after));
        ExpectEveryPageChanged(before, after, ReadPngGrey, 400, "xpstopng");
    }
}

INSTANTIATE_TEST_SUITE_P(Corpus, WatermarkChainTest, testing::ValuesIn(CorpusPackages()), CorpusTestName);

const std::string kBasic = CorpusDir() + "/xps/pdfsharp-xps-Basic.xps";

TEST(WatermarkFaceTest, AJapaneseTextInAFaceOfACollectionIsEmbeddedAsOneFont)
{
    if (!std::filesystem::exists("/usr/share/fonts/opentype/noto/NotoSansCJK-Regular.ttc"))
        GTEST_SKIP() << "fonts-noto-cjk is not installed";
    CScratchDirectory scratch;
    const PackageParts parts =
        PrintWith(scratch, kBasic,
                  TicketWith({{Value("Text", "CONFIDENTIAL"), Value("Text", "\xE7\xA4\xBE\xE5\xA4\x96\xE7\xA7\x98")},
                              {Value("FontName", "Arial"), Value("FontName", "Noto Sans CJK JP")},
                              {Value("SubData", "0"), Value("SubData", "128")}}));
    const std::vector<std::string> fonts = WatermarkFonts(parts, "\xE7\xA4\xBE\xE5\xA4\x96\xE7\xA7\x98");
    ASSERT_EQ(Pages(parts).size(), fonts.size()) << "every page carries the text";
    for (const std::string& uri : fonts)
        ASSERT_EQ(fonts.front(), uri) << "one font part";
    ASSERT_TRUE(parts.count(fonts.front())) << fonts.front();
    // The part is stored obfuscated (its first 32 bytes scrambled); past them the table records
    // of one font read as they are, and it is smaller than the collection of four.
    const std::string& font = parts.at(fonts.front());
    EXPECT_LT(font.size(), std::filesystem::file_size("/usr/share/fonts/opentype/noto/NotoSansCJK-Regular.ttc"));
    EXPECT_NE(std::string::npos, font.substr(0, 400).find("cmap")) << "the table directory of one OpenType font";
    std::vector<std::string> before, after;
    ASSERT_TRUE(RenderWithMutool(kBasic, scratch.Path(), "in", &before));
    ASSERT_TRUE(RenderWithMutool(scratch.File("out.xps"), scratch.Path(), "out", &after));
    ExpectEveryPageChanged(before, after, ReadPnm, 400, "mutool");
    ASSERT_TRUE(RenderWithXpsToPng(kBasic, scratch.Path(), "gin", &before));
    ASSERT_TRUE(RenderWithXpsToPng(scratch.File("out.xps"), scratch.Path(), "gout", &after));
    ExpectEveryPageChanged(before, after, ReadPngGrey, 400, "xpstopng");
}

// A 24-bit BMP of width × height, dark grey, at 96 dpi.
std::string GreyBmp(std::uint32_t width, std::uint32_t height)
{
    const auto le = [](std::uint32_t value, int bytes) {
        std::string text;
        for (int i = 0; i < bytes; ++i)
            text += static_cast<char>(value >> (8 * i));
        return text;
    };
    const std::uint32_t rowBytes = (width * 3 + 3) / 4 * 4;
    const std::string pixels(static_cast<std::size_t>(rowBytes) * height, '\x40');
    return "BM" + le(54 + rowBytes * height, 4) + le(0, 4) + le(54, 4) + le(40, 4) + le(width, 4) + le(height, 4) +
           le(1, 2) + le(24, 2) + le(0, 4) + le(rowBytes * height, 4) + le(3780, 4) + le(3780, 4) + le(0, 4) + le(0, 4) +
           pixels;
}

TEST(WatermarkBitmapTest, ABitmapOfTheWatermarkFolderShowsOnEveryPageStoredOnce)
{
    CScratchDirectory scratch;
    std::filesystem::create_directories(scratch.File("watermarks"));
    scratch.Write("watermarks/stamp.bmp", GreyBmp(200, 100));
    const std::string job = CorpusDir() + "/xps/aspose-page-net-mergedXPSfiles.xps";
    const std::string bitmapTicket = TicketWith({{Value("Type", "Text"), Value("Type", "Bitmap")},
                                                 {Value("Filename", ""), Value("Filename", "stamp.bmp")}});
    const PackageParts parts = PrintWith(scratch, job, bitmapTicket, {"--property", "WatermarkFolder=" + scratch.File("watermarks")});
    const std::vector<std::string> images = PartsEndingWith(parts, ".png");
    std::vector<std::string> ours;
    for (const std::string& name : images) {
        if (name.find("/WM_stamp.bmp_") != std::string::npos)
            ours.push_back(name);
    }
    ASSERT_EQ(1u, ours.size()) << "one image part for the job";
    const std::vector<std::string> pages = Pages(parts);
    ASSERT_GE(pages.size(), 2u);
    for (const std::string& page : pages)
        EXPECT_NE(std::string::npos, parts.at(page).find("<ImageBrush ImageSource=\"")) << page;
    std::vector<std::string> before, after;
    ASSERT_TRUE(RenderWithMutool(job, scratch.Path(), "in", &before));
    ASSERT_TRUE(RenderWithMutool(scratch.File("out.xps"), scratch.Path(), "out", &after));
    // 200 × 100 pixels at 96 dpi are 75 × 37 at 36 dpi.
    ExpectEveryPageChanged(before, after, ReadPnm, 1500, "mutool");

    // A ticket that names a file outside the folder prints the pages without the watermark.
    CScratchDirectory refused;
    refused.Write("secret.bmp", GreyBmp(4, 4));
    const PackageParts without = PrintWith(refused, job, TicketWith({{Value("Type", "Text"), Value("Type", "Bitmap")},
                                                                     {Value("Filename", ""), Value("Filename", "../secret.bmp")}}),
                                           {"--property", "WatermarkFolder=" + scratch.File("watermarks")});
    for (const std::string& page : Pages(without))
        EXPECT_EQ(std::string::npos, without.at(page).find("ImageBrush ImageSource=\"/WM_")) << page;
}

} // namespace
