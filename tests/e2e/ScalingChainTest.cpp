// Every package of the corpus printed with a job ticket that fits its Letter pages onto A5: the
// chain's pages render as the job's pages scaled into A5's imageable area, and the tickets the
// later filters see ask for no scaling. The job ticket is put on each package's sequence (in a
// copy of the package) in place of its own tickets, so that every page is a Letter page.
#include <algorithm>
#include <cmath>
#include <filesystem>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "tests/e2e/E2eSupport.h"
#include "tests/support/ScratchDirectory.h"
#include "tests/e2e/ZipBuilder.h"

namespace {

const std::string kFitTicket = kSourceDirectory + "/examples/tickets/job-fit-to-a5.xml";
constexpr char kTicketPart[] = "/ScalingJobTicket.xml";

// The fit, worked out from the built-in printer's margins (4233 microns all round) in the
// precision the markup uses.
struct ExpectedFit {
    float scale;
    float offset;  // both directions
    float width, height;
};

ExpectedFit FitLetterToA5()
{
    const float unit = 264.58f;
    const float margin = 4233 / unit;
    const float letterWidth = (215900 - 2 * 4233) / unit, letterHeight = (279400 - 2 * 4233) / unit;
    const float a5Width = (148000 - 2 * 4233) / unit, a5Height = (210000 - 2 * 4233) / unit;
    const float scale = std::min(a5Width / letterWidth, a5Height / letterHeight);
    return {scale, margin - margin * scale, 148000 / unit, 210000 / unit};
}

// Item names as ZIP keeps them: no leading slash, percent-escapes for what a part name escapes.
std::string ItemName(const std::string& partName)
{
    std::string item;
    for (const unsigned char c : partName.substr(1)) {
        if (c <= 0x20 || c >= 0x7f || c == '%') {
            char escaped[4];
            std::snprintf(escaped, sizeof escaped, "%%%02X", c);
            item += escaped;
        } else {
            item += static_cast<char>(c);
        }
    }
    return item;
}

// The relationship part of a part: "/a/b.x" -> "/a/_rels/b.x.rels".
std::string RelationshipsOf(const std::string& partName)
{
    const std::size_t slash = partName.rfind('/');
    return partName.substr(0, slash + 1) + "_rels/" + partName.substr(slash + 1) + ".rels";
}

// The value of an attribute written name="value" in a start tag; empty when it has none.
std::string AttributeValue(const std::string& tag, const std::string& name)
{
    const std::string lead = " " + name + "=\"";
    const std::size_t at = tag.find(lead);
    if (at == std::string::npos)
        return "";
    const std::size_t start = at + lead.size();
    return tag.substr(start, tag.find('"', start) - start);
}

// The Relationship elements of a relationship part.
std::vector<std::string> RelationshipElements(const std::string& relationships)
{
    std::vector<std::string> elements;
    for (std::size_t at = relationships.find("<Relationship "); at != std::string::npos;
         at = relationships.find("<Relationship ", at + 1))
        elements.push_back(relationships.substr(at, relationships.find('>', at) + 1 - at));
    return elements;
}

// A copy of the package whose sequence carries ticket and whose other parts carry none.
bool WriteWithJobTicket(const std::filesystem::path& package, const std::string& ticket, const std::string& copy)
{
    PackageParts parts = ReadPackageParts(package);
    std::string sequence, ticketType;
    for (const std::string& element : RelationshipElements(parts["/_rels/.rels"])) {
        const std::string type = AttributeValue(element, "Type");
        if (type.ends_with("/fixedrepresentation")) {
            sequence = PercentDecode(AttributeValue(element, "Target"));
            if (!sequence.starts_with("/"))
                sequence = "/" + sequence;
            ticketType = type.substr(0, type.rfind('/')) + "/printticket";
        }
    }
    if (sequence.empty())
        return false;

    // No part keeps a ticket of its own.
    for (auto& [name, content] : parts) {
        if (!name.ends_with(".rels"))
            continue;
        for (const std::string& element : RelationshipElements(content)) {
            if (AttributeValue(element, "Type").ends_with("/printticket"))
                content.erase(content.find(element), element.size());
        }
    }
    std::string& sequenceRelationships = parts[RelationshipsOf(sequence)];
    if (sequenceRelationships.empty())
        sequenceRelationships = "<?xml version=\"1.0\" encoding=\"utf-8\"?><Relationships "
                                "xmlns=\"http://schemas.openxmlformats.org/package/2006/relationships\"></Relationships>";
    const std::size_t end = sequenceRelationships.rfind("</Relationships>");
    if (end == std::string::npos)
        return false;
    sequenceRelationships.insert(end, "<Relationship Id=\"rScalingJobTicket\" Type=\"" + ticketType + "\" Target=\"" +
                                          kTicketPart + "\"/>");
    parts[kTicketPart] = ticket;
    std::string& types = parts["/[Content_Types].xml"];
    const std::size_t typesEnd = types.rfind("</Types>");
    if (typesEnd == std::string::npos)
        return false;
    types.insert(typesEnd, std::string("<Override PartName=\"") + kTicketPart +
                               "\" ContentType=\"application/vnd.ms-printing.printticket+xml\"/>");

    ZipEntries entries;
    for (const auto& [name, content] : parts)
        entries.emplace_back(ItemName(name), content);
    return WriteZip(copy, entries);
}

// The Width and Height of a FixedPage part's markup.
std::string PageSizeText(const std::string& markup)
{
    const std::size_t start = markup.find("<FixedPage");
    if (start == std::string::npos)
        return "";
    const std::string tag = markup.substr(start, markup.find('>', start) + 1 - start);
    return AttributeValue(tag, "Width") + " x " + AttributeValue(tag, "Height");
}

struct Comparison {
    double meanDifference = 0;  // grey levels, over the blocks compared
    int blocks = 0;
};

// The output page against the input page drawn at scale and moved by offset (both rendered at
// resolutions that make that so): block averages of 8 × 8 pixels, so that the sub-pixel offset
// and the renderer's anti-aliasing do not count.
Comparison CompareScaled(const GreyImage& input, const GreyImage& output, double offsetPixels)
{
    constexpr int kBlock = 8;
    const int shift = static_cast<int>(std::lround(offsetPixels));
    Comparison result;
    double total = 0;
    for (int by = 0; (by + 1) * kBlock <= input.height; ++by) {
        for (int bx = 0; (bx + 1) * kBlock <= input.width; ++bx) {
            if ((bx + 1) * kBlock + shift > output.width || (by + 1) * kBlock + shift > output.height)
                continue;
            int in = 0, out = 0;
            for (int y = 0; y < kBlock; ++y) {
                for (int x = 0; x < kBlock; ++x) {
                    in += input.At(bx * kBlock + x, by * kBlock + y);
                    out += output.At(bx * kBlock + x + shift, by * kBlock + y + shift);
                }
            }
            total += std::abs(in - out) / double(kBlock * kBlock);
            ++result.blocks;
        }
    }
    result.meanDifference = result.blocks ? total / result.blocks : 0;
    return result;
}

class ScalingChainTest : public testing::TestWithParam<std::filesystem::path> {};

TEST_P(ScalingChainTest, FitToA5ScalesEveryPageIntoA5sImageableArea)
{
    CScratchDirectory scratch;
    const std::string job = scratch.File("job.xps");
    ASSERT_TRUE(WriteWithJobTicket(GetParam(), ReadFileText(kFitTicket), job));
    const std::string output = scratch.File("out.xps");
    const ProcessResult run = RunPrint(job, output, {"--stop-after", "finishfilter", "--quiet"});
    ASSERT_EQ(0, run.exitCode) << run.err;

    // The later filters see the neutral scaling on the sequence, and A5.
    const PackageParts parts = ReadPackageParts(output, ZipCheck::kConsistent);
    int tickets = 0;
    for (const auto& [name, content] : parts) {
        if (content.find("PrintTicket") == std::string::npos || !name.ends_with(".xml"))
            continue;
        ++tickets;
        EXPECT_EQ(std::string::npos, content.find("FitToPaper")) << name;
        EXPECT_NE(std::string::npos, content.find("ISOA5")) << name;
    }
    EXPECT_GE(tickets, 1) << "the sequence's ticket is passed on";

    // A page wider than high is a landscape page: Letter turned fitted onto A5 turned.
    const ExpectedFit fit = FitLetterToA5();
    const PackageParts inputs = ReadPackageParts(job, ZipCheck::kConsistent);
    const auto wide = [&](const std::string& name) {
        const auto input = inputs.find(name);
        // A page in UTF-16 holds its start tag's ASCII with zero bytes between.
        std::string markup = input == inputs.end() ? std::string() : input->second;
        std::erase(markup, '\0');
        std::replace_if(markup.begin(), markup.end(), [](char c) { return c == '\n' || c == '\r' || c == '\t'; }, ' ');
        const std::string text = PageSizeText(markup);
        const std::size_t by = text.find(" x ");
        return by != std::string::npos && std::atof(text.c_str()) > std::atof(text.c_str() + by + 3);
    };
    char size[64], turned[64];
    std::snprintf(size, sizeof size, "%.2f x %.2f", fit.width, fit.height);
    std::snprintf(turned, sizeof turned, "%.2f x %.2f", fit.height, fit.width);
    char transform[96];
    std::snprintf(transform, sizeof transform, "RenderTransform=\"%.6f,0.000000,0.000000,%.6f,%.2f,%.2f\"", fit.scale,
                  fit.scale, fit.offset, fit.offset);
    int pages = 0;
    for (const auto& [name, content] : parts) {
        if (!name.ends_with(".fpage"))
            continue;
        ++pages;
        EXPECT_EQ(wide(name) ? turned : size, PageSizeText(content)) << name;
        EXPECT_NE(std::string::npos, content.find(transform)) << name << " " << transform;
    }
    EXPECT_GE(pages, 1);

    // Rendered: the output at 48 dpi is the input drawn at 48 × scale dpi, moved by the offset.
    constexpr double kDpi = 48;
    std::vector<std::string> before, after;
    ASSERT_TRUE(RenderWithMutool(job, scratch.Path(), "in", &before, kDpi * fit.scale));
    ASSERT_TRUE(RenderWithMutool(output, scratch.Path(), "out", &after, kDpi));
    ASSERT_EQ(before.size(), after.size());
    for (std::size_t i = 0; i < before.size(); ++i) {
        GreyImage input, page;
        ASSERT_TRUE(ReadPnm(before[i], &input));
        ASSERT_TRUE(ReadPnm(after[i], &page));
        const bool landscape = input.width > input.height;
        EXPECT_EQ(std::lround((landscape ? fit.height : fit.width) * kDpi / 96), page.width) << "page " << i + 1;
        EXPECT_EQ(std::lround((landscape ? fit.width : fit.height) * kDpi / 96), page.height) << "page " << i + 1;
        const Comparison compared = CompareScaled(input, page, fit.offset * kDpi / 96);
        // The same content one block off: what a misplaced page would give.
        const Comparison misplaced = CompareScaled(input, page, fit.offset * kDpi / 96 + 8);
        EXPECT_GT(compared.blocks, 100) << "page " << i + 1;
        EXPECT_LT(compared.meanDifference, 4.0) << "page " << i + 1;
        EXPECT_LE(compared.meanDifference, misplaced.meanDifference / 2 + 0.05) << "page " << i + 1;
    }
}

INSTANTIATE_TEST_SUITE_P(Corpus, ScalingChainTest, testing::ValuesIn(CorpusPackages()), CorpusTestName);
GTEST_ALLOW_UNINSTANTIATED_PARAMETERIZED_TEST(ScalingChainTest);

} // namespace
