// The fits of page scaling, one row per case: mode, boxes and sizes in, the Canvas transforms out.
#include <gtest/gtest.h>

#include "geometry/ScalingFit.h"

namespace {

// Names each instance after its row, so a failure reports the case. gtest names allow only
// letters, digits and underscores, which is why the case names have no spaces.
template <class Row>
std::string RowName(const testing::TestParamInfo<Row>& row)
{
    return row.param.name;
}

// Single precision: a hundredth of a unit is far below what markup keeps ("%.2f").
constexpr float kTolerance = 1e-3f;

// outer is set only for the modes that give a second, outer transform (bleed and content boxes
// here). inner is compared in every case.
struct FitCase {
    const char* name;
    ScalingFitInput input;
    std::optional<UniformTransform> outer;
    UniformTransform inner;
};

// Base input: an 816×1056 page, bleed box, content box and paper, with an area inset 16 on each
// side (16 + 784 + 16 = 816). Boxes read x, y, width, height, and before and after are equal until
// a case changes them.
ScalingFitInput Input(ScalingMode mode, ScalingAlignment alignment = ScalingAlignment::Center)
{
    ScalingFitInput in;
    in.mode = mode;
    in.alignment = alignment;
    in.areaBefore = {16, 16, 784, 1024};
    in.areaAfter = {16, 16, 784, 1024};
    in.pageWidth = 816;
    in.pageHeight = 1056;
    in.bleedBox = {0, 0, 816, 1056};
    in.contentBox = {0, 0, 816, 1056};
    in.paperWidth = 816;
    in.paperHeight = 1056;
    return in;
}

std::vector<FitCase> FitCases()
{
    std::vector<FitCase> cases;
    cases.push_back({"NoneIsTheIdentity", Input(ScalingMode::None), std::nullopt, {1, 0, 0}});

    // FitToPaper takes scale = min(after.w/before.w, after.h/before.h) = min(400/800, 600/1000) =
    // 0.5, then dx = after.x − scale·before.x = 5 − 5 = 0.
    ScalingFitInput toPaper = Input(ScalingMode::FitToPaper);
    toPaper.areaBefore = {10, 10, 800, 1000};
    toPaper.areaAfter = {5, 5, 400, 600};  // the width is the tighter direction
    cases.push_back({"FitToPaperScalesAreaIntoArea", toPaper, std::nullopt, {0.5f, 0, 0}});
    // Now min(1600/800, 1500/1000) = 1.5. dx = 20 − 1.5·10 = 5 and dy = 30 − 1.5·10 = 15.
    toPaper.areaAfter = {20, 30, 1600, 1500};  // now the height
    cases.push_back({"FitToPaperTakesTheTighterHeight", toPaper, std::nullopt, {1.5f, 5, 15}});

    ScalingFitInput square = Input(ScalingMode::CustomSquare);
    // At 50% the area origin stays put: dx = 16 − 0.5·16 = 8. The offsets are then added unscaled,
    // giving 24.
    square.scalePercent = 50;
    cases.push_back({"CustomSquareShrinksTowardsTheAreaOrigin", square, std::nullopt, {0.5f, 8, 8}});
    square.offsetX = 16;
    square.offsetY = 16;
    cases.push_back({"CustomSquareOffsetsMoveFurther", square, std::nullopt, {0.5f, 24, 24}});

    ScalingFitInput bleed = Input(ScalingMode::BleedToImageable);
    // Scale min(800/400, 800/500) = 1.6 makes the box 640×800, so 160 is left across and centring
    // puts it at 80. The inner transform first moves the box origin (10, 20) to zero.
    bleed.bleedBox = {10, 20, 400, 500};
    bleed.areaAfter = {0, 0, 800, 800};
    cases.push_back({"BleedBoxCentredInTheRoomLeft", bleed, UniformTransform{1.6f, 80, 0}, {1, -10, -20}});

    ScalingFitInput content = Input(ScalingMode::ContentToImageable);
    // Scale min(784/720, 1024/960) = 1024/960 makes the box 768 wide, leaving 16 across. Centring
    // gives 16 + 8 = 24, and the height fits exactly at 16.
    content.contentBox = {48, 48, 720, 960};
    cases.push_back({"ContentBoxFittedIntoTheArea", content, UniformTransform{1024.0f / 960.0f, 24, 16}, {1, -48, -48}});

    ScalingFitInput tall = Input(ScalingMode::MediaToImageable, ScalingAlignment::TopLeft);
    // A 400×1000 page in a 1000×500 area scales by min(2.5, 0.5) = 0.5 to 200×500. That leaves 800
    // across and nothing down, so TopLeft sits at 10 and BottomRight at 10 + 800.
    tall.pageWidth = 400;
    tall.pageHeight = 1000;
    tall.areaAfter = {10, 20, 1000, 500};
    cases.push_back({"MediaToImageableTopLeft", tall, std::nullopt, {0.5f, 10, 20}});
    tall.alignment = ScalingAlignment::BottomRight;
    cases.push_back({"MediaToImageableBottomRightTakesAllTheSlack", tall, std::nullopt, {0.5f, 810, 20}});

    ScalingFitInput twice = Input(ScalingMode::MediaToMedia);
    // A page twice the paper in both directions gives 0.5. With the width cut back to 816, min(1,
    // 0.5) = 0.5 leaves 408 of slack across, and RightCenter takes all of it.
    twice.pageWidth = 1632;
    twice.pageHeight = 2112;
    cases.push_back({"MediaToMediaHalfSize", twice, std::nullopt, {0.5f, 0, 0}});
    twice.pageWidth = 816;
    twice.alignment = ScalingAlignment::RightCenter;
    cases.push_back({"MediaToMediaNarrowPageGoesRight", twice, std::nullopt, {0.5f, 408, 0}});
    return cases;
}

class ScalingFitTest : public testing::TestWithParam<FitCase> {};

TEST_P(ScalingFitTest, GivesTheCanvasTransforms)
{
    const FitCase& c = GetParam();
    const std::optional<ScalingFit> fit = ComputeScalingFit(c.input);
    ASSERT_TRUE(fit.has_value());
    // The case and the fit must agree on whether there is an outer transform before its values are
    // compared.
    ASSERT_EQ(c.outer.has_value(), fit->outer.has_value());
    if (c.outer) {
        EXPECT_NEAR(c.outer->scale, fit->outer->scale, kTolerance);
        EXPECT_NEAR(c.outer->dx, fit->outer->dx, kTolerance);
        EXPECT_NEAR(c.outer->dy, fit->outer->dy, kTolerance);
    }
    EXPECT_NEAR(c.inner.scale, fit->inner.scale, kTolerance);
    EXPECT_NEAR(c.inner.dx, fit->inner.dx, kTolerance);
    EXPECT_NEAR(c.inner.dy, fit->inner.dy, kTolerance);
}

INSTANTIATE_TEST_SUITE_P(Modes, ScalingFitTest, testing::ValuesIn(FitCases()),
                         RowName<FitCase>);

struct DegenerateCase {
    const char* name;
    ScalingFitInput input;
};

// Each case zeroes or negates a size that its own mode divides by or fits into. The last case
// gives a mode value that none of the other cases use. Each must yield no fit rather than a
// transform.
std::vector<DegenerateCase> DegenerateCases()
{
    std::vector<DegenerateCase> cases;
    ScalingFitInput in = Input(ScalingMode::ContentToImageable);
    in.contentBox = {0, 0, 0, 1056};
    cases.push_back({"ContentBoxWithoutWidth", in});
    in = Input(ScalingMode::BleedToImageable);
    in.bleedBox = {0, 0, 816, -1};
    cases.push_back({"BleedBoxWithNegativeHeight", in});
    in = Input(ScalingMode::MediaToImageable);
    in.pageHeight = 0;
    cases.push_back({"PageWithoutHeight", in});
    in = Input(ScalingMode::MediaToMedia);
    in.pageWidth = 0;
    cases.push_back({"PageWithoutWidth", in});
    in = Input(ScalingMode::FitToPaper);
    in.areaBefore.width = 0;
    cases.push_back({"AreaWithoutWidth", in});
    in = Input(static_cast<ScalingMode>(7));
    cases.push_back({"UnknownMode", in});
    return cases;
}

class DegenerateFitTest : public testing::TestWithParam<DegenerateCase> {};

TEST_P(DegenerateFitTest, GivesNoFit) { EXPECT_FALSE(ComputeScalingFit(GetParam().input).has_value()); }

INSTANTIATE_TEST_SUITE_P(Boxes, DegenerateFitTest, testing::ValuesIn(DegenerateCases()),
                         RowName<DegenerateCase>);

TEST(AlignmentShareTest, EachAlignmentTakesItsShareOfTheSlack)
{
    struct Row {
        ScalingAlignment alignment;
        float x, y;
    };
    // Slack is 100 across and 50 down: left or top take none, centre takes half and right or
    // bottom take all.
    const Row rows[] = {
        {ScalingAlignment::BottomCenter, 50, 50}, {ScalingAlignment::BottomLeft, 0, 50},
        {ScalingAlignment::BottomRight, 100, 50}, {ScalingAlignment::Center, 50, 25},
        {ScalingAlignment::LeftCenter, 0, 25},    {ScalingAlignment::RightCenter, 100, 25},
        {ScalingAlignment::TopCenter, 50, 0},     {ScalingAlignment::TopLeft, 0, 0},
        {ScalingAlignment::TopRight, 100, 0},
    };
    for (const Row& row : rows) {
        const FitOffset share = AlignmentShare(row.alignment, 100, 50);
        EXPECT_FLOAT_EQ(row.x, share.x) << static_cast<int>(row.alignment);
        EXPECT_FLOAT_EQ(row.y, share.y) << static_cast<int>(row.alignment);
    }
}

} // namespace
