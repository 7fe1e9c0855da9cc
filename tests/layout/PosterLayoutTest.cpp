// Posters in the layout filter's page flow: one page enlarged over a grid of tile pages, each
// showing its piece of the page; the open sheet and the sides before the first tile.
#include <gtest/gtest.h>

#include <cstdio>

#include "platform/messages/FilterMessages.h"
#include "platform/printticket/PrinterDescription.h"
#include "platform/printticket/PrintTicketProvider.h"
#include "tests/layout/LayoutJobRun.h"
#include "tickets/PageMediaSizeRecord.h"
#include "tickets/PosterSettings.h"

namespace {

// Builds a PagePoster feature for a page ticket. It holds the sheet count as an integer and a
// nested cut-out-line option, Off by default.
std::string Poster(int sheets, const char* cutOutLine = "Off")
{
    return "<psf:Feature name=\"psk:PagePoster\"><psf:Option><psf:ScoredProperty name=\"psk:SheetsPerPage\">"
           "<psf:Value xsi:type=\"xsd:integer\">" + std::to_string(sheets) +
           "</psf:Value></psf:ScoredProperty></psf:Option><psf:Feature name=\"xc:PagePrintCutOutLine\"><psf:Option name=\"xc:" +
           cutOutLine + "\"/></psf:Feature></psf:Feature>";
}

// The names LO_NUpPage_first … LO_NUpPage_(first + count − 1).
std::vector<std::string> TilePages(int first, int count)
{
    std::vector<std::string> names;
    // Builds count names starting at first, e.g. TilePages(2, 4) gives /LO_NUpPage_2.xml through
    // /LO_NUpPage_5.xml.
    for (int i = first; i < first + count; ++i)
        names.push_back("/LO_NUpPage_" + std::to_string(i) + ".xml");
    return names;
}

std::string Format(const char* format, float a, float b, float c, float d)
{
    char text[160];
    // The floats are promoted to double through the varargs call. Output longer than the 160-byte
    // buffer is cut off by snprintf, so a search for it would just fail.
    std::snprintf(text, sizeof text, format, a, b, c, d);
    return text;
}

// The printer's A4 with its margins of 4233 µm, in 1/96 inch.
constexpr float kOrigin = 4233 / 264.58f;
// (210000 − 8466) / 264.58 ≈ 761.71 units wide; the height below is ≈ 1090.54.
constexpr float kExtentWidth = (210000 - 2 * 4233) / 264.58f;
constexpr float kExtentHeight = (297000 - 2 * 4233) / 264.58f;

TEST(PosterLayout, EachTileIsAPageShowingItsPieceEnlarged)
{
    // A one-page job whose page ticket asks for a poster of 4 sheets.
    const JobRun run = RunJob({"", {Poster(4)}, 1});
    ASSERT_EQ(run.result, S_OK);
    ASSERT_EQ(run.sentPages, TilePages(0, 4));
    // Tiles run row by row: tile 1 is column 1, row 0, and tile 2 is column 0, row 1.
    const int columns[] = {0, 1, 0, 1}, rows[] = {0, 0, 1, 1};
    for (int tile = 0; tile < 4; ++tile) {
        const std::string markup = MarkupOf(run.pages[tile].Get());
        EXPECT_EQ(markup.rfind(R"(<?xml version="1.0" encoding="utf-8"?><FixedPage Width="793.71" Height="1122.53")", 0), 0u)
            << "a tile has the page's own paper, with no outer canvas: " << markup.substr(0, 160);
        // Doubling the page moves its printable origin to 2·kOrigin; the shift brings it back to
        // kOrigin and then back one whole extent per column. For tile 1, dx ≈ 16.00 − 32.00 −
        // 761.71 = −777.71.
        const float dx = kOrigin - 2 * kOrigin - static_cast<float>(columns[tile]) * kExtentWidth;
        const float dy = kOrigin - 2 * kOrigin - static_cast<float>(rows[tile]) * kExtentHeight;
        const std::string transform =
            Format("RenderTransform=\"2.000000,0.000000,0.000000,2.000000,%.3f,%.3f\"", dx, dy, 0, 0);
        EXPECT_NE(markup.find(transform), std::string::npos) << tile << ": " << transform << "\n" << markup;
        // In the page's own units each tile shows half the extent. Tile 1's clip starts at x ≈
        // 16.00 + 380.86 = 396.85, y ≈ 16.00, and is 380.86 wide.
        const float x1 = kOrigin + static_cast<float>(columns[tile]) * kExtentWidth / 2;
        const float y1 = kOrigin + static_cast<float>(rows[tile]) * kExtentHeight / 2;
        const std::string clip = Format("Clip=\"M %.2f,%.2f L %.2f,%.2f L ", x1, y1, x1 + kExtentWidth / 2, y1);
        EXPECT_NE(markup.find(clip), std::string::npos) << tile << ": " << clip << "\n" << markup;
        EXPECT_NE(markup.find("M 0,0 L 1,1"), std::string::npos) << "the page's own content is embedded";
        // The finisher finds the poster in the tile's ticket, with the page's paper.
        const std::string ticket = TicketText(run.pages[tile].Get());
        // Reads the tile's own ticket back, so the finisher sees the sheet count of 4 on every
        // tile.
        const PosterSettings poster = ReadTicket<PosterSettings>(ticket, ReadPosterSettings);
        EXPECT_EQ(poster.sheetsPerPage, 4);
        EXPECT_EQ(ReadTicket<PageMediaSizeRecord>(ticket, ReadPageMediaSize).orientation, 1u);
    }
    // The tiles of one page share one ticket part.
    std::vector<std::string> tickets;
    // Collects each tile's ticket part URI; all four must equal the first, so one ticket part is
    // shared rather than copied per tile.
    for (const auto& tile : run.pages) {
        ComPtr<IPartPrintTicket> ticket;
        ASSERT_EQ(tile->GetPrintTicket(ticket.Put()), S_OK);
        tickets.emplace_back();
        ASSERT_EQ(ticket->GetUri(&tickets.back()), S_OK);
    }
    EXPECT_EQ(tickets, std::vector<std::string>(4, tickets.front()));
}

TEST(PosterLayout, APosterStartsOnAFreshSheetFrontAndCountsABackSidePerTile)
{
    struct Row {
        const char* name;
        JobSpec spec;
        std::vector<std::string> sent;
    };
    // Two-sided: page 1 takes a front, an empty back (LO_Empty_1) finishes that sheet, tiles 2–5
    // follow, and page 3 starts on LO_NUpPage_6. Part numbers count on across every sent part.
    std::vector<std::string> twoSided = {"/LO_NUpPage_0.xml", "/LO_Empty_1.xml"};
    for (const std::string& tile : TilePages(2, 4))
        twoSided.push_back(tile);
    twoSided.push_back("/LO_NUpPage_6.xml");  // a fresh front after the tiles' empty backs
    // 4-up: pages 1 and 2 are flushed as sheet 0 before the poster, its tiles are 1–4, and page 4
    // starts sheet 5.
    std::vector<std::string> fourUp = {"/LO_NUpPage_0.xml"};
    for (const std::string& tile : TilePages(1, 4))
        fourUp.push_back(tile);
    fourUp.push_back("/LO_NUpPage_5.xml");  // the last page starts a sheet of its own
    const Row rows[] = {
        {"the second page of a two-sided job", {Duplex(), {"", Poster(4), ""}, 1}, twoSided},
        {"a 4-up sheet holding two pages is flushed first", {NUp(4), {"", "", Poster(4), ""}, 1}, fourUp},
        {"one-sided pages around a poster pass through", {"", {"", Poster(4), ""}, 1},
         {"/Documents/1/Pages/1.fpage", "/LO_NUpPage_0.xml", "/LO_NUpPage_1.xml", "/LO_NUpPage_2.xml", "/LO_NUpPage_3.xml",
          "/Documents/1/Pages/3.fpage"}},
    };
    for (const Row& row : rows) {
        const JobRun run = RunJob(row.spec);
        ASSERT_EQ(run.result, S_OK) << row.name;
        EXPECT_EQ(run.sentPages, row.sent) << row.name;
    }
}

TEST(PosterLayout, TheFourUpSheetAfterAPosterHoldsOnlyTheLaterPages)
{
    // In a 4-up job, pages 1 and 2 fill one sheet, page 3 becomes four tiles and pages 4 and 5
    // share the last sheet: 1 + 4 + 1 = 6 parts.
    const JobRun run = RunJob({NUp(4), {"", "", Poster(4), "", ""}, 1});
    ASSERT_EQ(run.result, S_OK);
    ASSERT_EQ(run.pages.size(), 6u);
    const std::string last = MarkupOf(run.pages.back().Get());
    // Each page of the run draws a path with its own number, so the last sheet must show pages 4
    // and 5 and not page 1.
    EXPECT_NE(last.find("M 0,0 L 4,1"), std::string::npos);
    EXPECT_NE(last.find("M 0,0 L 5,1"), std::string::npos);
    EXPECT_EQ(last.find("M 0,0 L 1,1"), std::string::npos);
}

// The built-in printer with its 2 × 2 poster offered as a poster of sheets sheets instead.
std::string PrinterOfferingAPosterOf(int sheets)
{
    // Both texts are searched for in the built-in description. If either is missing, find gives
    // npos and replace throws std::out_of_range, so a change to the description shows up here.
    std::string description = printschema::kBuiltInPrinterDescription;
    const std::string name = "name=\"xpschain Default Printer\"";
    description.replace(description.find(name), name.size(), "name=\"Poster " + std::to_string(sheets) + "\"");
    const std::string four = "<ScoredProperty name=\"psk:SheetsPerPage\" integer=\"4\"/>";
    description.replace(description.find(four), four.size(),
                        "<ScoredProperty name=\"psk:SheetsPerPage\" integer=\"" + std::to_string(sheets) + "\"/>");
    std::string printer, error;
    // Registers the edited description and returns the printer name used to run a job against it.
    EXPECT_EQ(PTRegisterPrinterDescriptionXml(description, &printer, &error), S_OK) << error;
    return printer;
}

TEST(PosterLayout, ACountThatIsNoSquareTakesTheGridThatHoldsItAndIsToldOnce)
{
    struct Row {
        int sheets;
        std::size_t tiles;
        const char* warning;  // empty: none
    };
    // Each row gives the sheet count asked for, the tiles made per poster page and the single
    // warning expected. One sheet makes one tile and no warning.
    const Row rows[] = {
        {6, 9, "a poster of 6 sheets is printed as 3 x 3 tiles"},
        {2, 4, "a poster of 2 sheets is printed as 2 x 2 tiles"},
        {30, 25, "a poster of 30 sheets is printed as 5 x 5 tiles"},
        {1, 1, ""},
    };
    for (const Row& row : rows) {
        const std::string printer = PrinterOfferingAPosterOf(row.sheets);
        std::vector<FilterMessage> messages;
        // The sink is reset right after the run because the lambda holds a reference to messages,
        // which dies at the end of each pass.
        SetFilterMessageSink([&](const FilterMessage& message) { messages.push_back(message); });
        // Two poster pages per job: the parts sent must be twice the tiles, but the warning must
        // come only once.
        const JobRun run = RunJob({"", {Poster(row.sheets), Poster(row.sheets)}, 1}, printer);
        SetFilterMessageSink({});
        ASSERT_EQ(run.result, S_OK) << row.sheets;
        EXPECT_EQ(run.sentPages.size(), 2 * row.tiles) << row.sheets;
        if (*row.warning == 0) {
            EXPECT_TRUE(messages.empty()) << row.sheets;
            continue;
        }
        ASSERT_EQ(messages.size(), 1u) << row.sheets;
        EXPECT_EQ(messages[0].kind, FilterMessageKind::kWarning);
        EXPECT_EQ(messages[0].filter, "layoutfilter");
        EXPECT_EQ(messages[0].text, row.warning);
    }
}

TEST(PosterLayout, NineTilesCoverThePageOnceEach)
{
    const JobRun run = RunJob({"", {Poster(9)}, 1});
    ASSERT_EQ(run.result, S_OK);
    ASSERT_EQ(run.pages.size(), 9u);
    for (int tile = 0; tile < 9; ++tile) {
        // A 3 × 3 grid gives each tile a third of the extent. The middle tile 4 clips from x ≈
        // 16.00 + 253.90 = 269.90.
        const float x1 = kOrigin + static_cast<float>(tile % 3) * kExtentWidth / 3;
        const float y1 = kOrigin + static_cast<float>(tile / 3) * kExtentHeight / 3;
        const std::string clip = Format("Clip=\"M %.2f,%.2f L %.2f,%.2f L ", x1, y1, x1 + kExtentWidth / 3, y1);
        EXPECT_NE(MarkupOf(run.pages[tile].Get()).find(clip), std::string::npos) << tile << ": " << clip;
    }
}

}  // namespace
