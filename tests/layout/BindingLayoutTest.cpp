// Binding gutters in the layout filter's page flow: every side moved away from its binding edge,
// mirrored on back sides, booklet pages moved by turns, and sides counted with the gutter off.
#include <gtest/gtest.h>

#include <cstdio>

#include "tests/layout/LayoutJobRun.h"

namespace {

std::string Binding(const char* kind, int gutter, const char* gutterControl = "On", const char* optionControl = "On")
{
    return std::string("<psf:Feature name=\"psk:JobBindAllDocuments\"><psf:Option name=\"psk:") + kind +
           "\"><psf:ScoredProperty name=\"psk:BindingGutter\"><psf:Value xsi:type=\"xsd:integer\">" + std::to_string(gutter) +
           "</psf:Value></psf:ScoredProperty></psf:Option><psf:Property name=\"xc:BindingOptionControl\"><psf:Value "
           "xsi:type=\"xsd:string\">" + optionControl + "</psf:Value></psf:Property><psf:Feature name=\"xc:BindingGutterControl\">"
           "<psf:Option name=\"xc:" + gutterControl + "\"/></psf:Feature></psf:Feature>";
}

// The shift of a sheet side: the outer canvas of a composed page ("%.2f"), or the canvas a page
// passing through is wrapped in ("%.6f" and "%.3f"); empty when the side is not moved.
std::string SideShift(const std::string& name, IFixedPage* page)
{
    const std::string canvas = name.rfind("/LO_", 0) == 0 ? "><Canvas RenderTransform=\"1.00,0.00,0.00,1.00,"
                                                          : "><Canvas RenderTransform=\"1.000000,0.000000,0.000000,1.000000,";
    const std::string markup = MarkupOf(page);
    // The canvas that comes straight after the FixedPage start tag.
    const std::size_t pageStart = markup.find("<FixedPage");
    const std::size_t tagEnd = pageStart == std::string::npos ? pageStart : markup.find('>', pageStart);
    if (tagEnd == std::string::npos || markup.compare(tagEnd, canvas.size(), canvas) != 0)
        return {};
    const std::size_t from = tagEnd + canvas.size();
    return markup.substr(from, markup.find('"', from) - from);
}

std::vector<std::string> SideShifts(const JobRun& run)
{
    std::vector<std::string> shifts;
    for (std::size_t i = 0; i < run.pages.size(); ++i)
        shifts.push_back(SideShift(run.sentPages[i], run.pages[i].Get()));
    return shifts;
}

TEST(BindingLayout, EverySideMovesAwayFromTheBindingEdge)
{
    struct Row {
        const char* name;
        std::string jobTicket;
        std::vector<std::string> shifts;  // per sent page
    };
    const std::vector<std::string> three(3, "");
    const Row rows[] = {
        {"left, one-sided: each page passing through is wrapped", Binding("BindLeft", 5000),
         {"18.898,0.000", "18.898,0.000", "18.898,0.000"}},
        {"left, long edge: backs move the other way", Binding("BindLeft", 5000) + Duplex("TwoSidedLongEdge"),
         {"18.90,0.00", "-18.90,0.00", "18.90,0.00"}},
        {"left, short edge: backs keep the way", Binding("BindLeft", 5000) + Duplex("TwoSidedShortEdge"),
         {"18.90,0.00", "18.90,0.00", "18.90,0.00"}},
        {"top, short edge", Binding("BindTop", 5000) + Duplex("TwoSidedShortEdge"), {"0.00,18.90", "0.00,-18.90", "0.00,18.90"}},
        {"right, long edge", Binding("BindRight", 10000) + Duplex("TwoSidedLongEdge"), {"-37.80,0.00", "37.80,0.00", "-37.80,0.00"}},
        {"bottom, one-sided", Binding("BindBottom", 5000), {"0.000,-18.898", "0.000,-18.898", "0.000,-18.898"}},
        {"gutter control off", Binding("BindLeft", 5000, "Off") + Duplex(), three},
        {"option control off", Binding("BindLeft", 5000, "On", "Off") + Duplex(), three},
        {"no gutter", Binding("BindLeft", 0) + Duplex(), three},
    };
    for (const Row& row : rows) {
        const JobRun run = RunJob({row.jobTicket, {"", "", ""}, 1});
        ASSERT_EQ(run.result, S_OK) << row.name;
        EXPECT_EQ(SideShifts(run), row.shifts) << row.name;
    }
}

TEST(BindingLayout, BlankSidesCountWithTheGutterOnOrOff)
{
    // A new section at page 2 leaves the back of the first sheet blank; page 2 is a front.
    const std::vector<std::string> pages = {JobSettingData({{"DivideCondition", "A"}}), JobSettingData({{"DivideCondition", "B"}}),
                                            JobSettingData({{"DivideCondition", "B"}})};
    struct Row {
        const char* control;
        std::vector<std::string> shifts;
    };
    const Row rows[] = {{"On", {"18.90,0.00", "", "18.90,0.00", "-18.90,0.00"}}, {"Off", {"", "", "", ""}}};
    for (const Row& row : rows) {
        const JobRun run = RunJob({Binding("BindLeft", 5000, row.control) + Duplex(), pages, 1});
        ASSERT_EQ(run.result, S_OK);
        EXPECT_EQ(run.sentPages, (std::vector<std::string>{"/LO_NUpPage_0.xml", "/LO_Empty_1.xml", "/LO_NUpPage_2.xml", "/LO_NUpPage_3.xml"}))
            << row.control;
        EXPECT_EQ(SideShifts(run), row.shifts) << row.control;
    }
}

TEST(BindingLayout, TheSheetOfANUpSideMovesAsAWhole)
{
    const JobRun run = RunJob({Binding("BindLeft", 5000) + Duplex() + NUp(2), {"", "", "", ""}, 1});
    ASSERT_EQ(run.result, S_OK);
    ASSERT_EQ(run.pages.size(), 2u);
    // The edges are those of the job's first sheet, here the landscape 2-up sheet; turned over its
    // long edge, a landscape sheet keeps its left edge on the left.
    EXPECT_EQ(SideShifts(run), (std::vector<std::string>{"18.90,0.00", "18.90,0.00"}));
}

// The translation of the first embedded page of a composed page.
std::pair<float, float> PagePlacement(IFixedPage* page)
{
    const std::string markup = MarkupOf(page);
    const std::size_t at = markup.find("<Canvas RenderTransform=\"");
    float m[6] = {};
    if (at != std::string::npos)
        std::sscanf(markup.c_str() + at, "<Canvas RenderTransform=\"%f,%f,%f,%f,%f,%f", &m[0], &m[1], &m[2], &m[3], &m[4], &m[5]);
    return {m[4], m[5]};
}

TEST(BindingLayout, BookletPagesMoveTowardsAndAwayFromTheSpineByTurns)
{
    const std::string booklet = Binding("Booklet", 5000) + Duplex("TwoSidedShortEdge");
    const JobRun plain = RunJob({Binding("Booklet", 0) + Duplex("TwoSidedShortEdge"), {"", "", "", ""}, 1});
    const JobRun bound = RunJob({booklet, {"", "", "", ""}, 1});
    ASSERT_EQ(plain.result, S_OK);
    ASSERT_EQ(bound.result, S_OK);
    ASSERT_EQ(bound.pages.size(), 4u);
    const float g = 5000 / 264.58f;
    const float expected[] = {-g, g, -g, g};
    for (std::size_t i = 0; i < 4; ++i) {
        const auto [plainX, plainY] = PagePlacement(plain.pages[i].Get());
        const auto [x, y] = PagePlacement(bound.pages[i].Get());
        EXPECT_NEAR(x - plainX, expected[i], 0.002f) << "page " << i + 1;
        EXPECT_NEAR(y - plainY, 0.0f, 0.002f) << "page " << i + 1;
        EXPECT_EQ(SideShift(bound.sentPages[i], bound.pages[i].Get()), "") << "a booklet side itself does not move";
    }
}

// With binding and a composition already at work when a document starts (two-sided printing
// composes one page per sheet), the document's own ticket is not read: its N-up is not taken.
// Without two-sided printing nothing is composed yet, so the document's N-up is read and taken.
TEST(BindingLayout, ADocumentsNUpIsTakenOnlyWhileNoCompositionIsAtWorkWithBinding)
{
    struct Row {
        const char* name;
        std::string jobTicket;
        std::vector<std::string> sent;
    };
    const std::vector<std::string> composedOneByOne{"/LO_NUpPage_0.xml", "/LO_NUpPage_1.xml", "/LO_NUpPage_2.xml",
                                                   "/LO_NUpPage_3.xml"};
    const Row rows[] = {
        {"two-sided: one page a side", Binding("BindLeft", 5000) + NUp(1) + Duplex("TwoSidedLongEdge"), composedOneByOne},
        {"one-sided: four pages a sheet", Binding("BindLeft", 5000) + NUp(1) + Duplex("OneSided"), {"/LO_NUpPage_0.xml"}},
    };
    for (const Row& row : rows) {
        SCOPED_TRACE(row.name);
        JobSpec spec{row.jobTicket, {"", "", "", ""}, 1};
        spec.documentTicket = NUp(4);
        const JobRun run = RunJob(spec);
        ASSERT_EQ(run.result, S_OK);
        EXPECT_EQ(run.sentPages, row.sent);
    }
}

}  // namespace
