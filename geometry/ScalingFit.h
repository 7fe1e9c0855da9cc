#pragma once
// Where page scaling puts a page's content: for each scaling mode the uniform scale and the
// translation of the Canvas that wraps the page, and for the two box fits the outer Canvas that
// fits the box into the imageable area. Lengths in 1/96 inch, single precision throughout, as the
// page markup carries them.
#include <cstdint>
#include <optional>

// The scaling modes, by their index in the ticket's PageScaling option.
enum class ScalingMode : std::uint32_t {
    None = 0,
    FitToPaper = 1,
    CustomSquare = 2,
    BleedToImageable = 3,    // FitApplicationBleedSizeToPageImageableSize
    ContentToImageable = 4,  // FitApplicationContentSizeToPageImageableSize
    MediaToImageable = 5,    // FitApplicationMediaSizeToPageImageableSize
    MediaToMedia = 6,        // FitApplicationMediaSizeToPageMediaSize
};
inline constexpr std::uint32_t kScalingModeCount = 7;

// Where a fit places the content in the direction that leaves room, by the index of the ticket's
// ScaleOffsetAlignment option.
enum class ScalingAlignment : std::uint32_t {
    BottomCenter = 0,
    BottomLeft = 1,
    BottomRight = 2,
    Center = 3,
    LeftCenter = 4,
    RightCenter = 5,
    TopCenter = 6,
    TopLeft = 7,
    TopRight = 8,
};
inline constexpr std::uint32_t kScalingAlignmentCount = 9;

struct FitRect {
    float x = 0;
    float y = 0;
    float width = 0;
    float height = 0;
};

// A uniform scale followed by a translation: (x, y) goes to (x·scale + dx, y·scale + dy).
struct UniformTransform {
    float scale = 1;
    float dx = 0;
    float dy = 0;
};

struct FitOffset {
    float x = 0;
    float y = 0;
};

// The alignment's share of the room left over horizontally (slackX) and vertically (slackY).
FitOffset AlignmentShare(ScalingAlignment alignment, float slackX, float slackY);

// (width, height) scaled proportionally into (areaWidth, areaHeight): the scale of the tighter
// direction and the room left in the other one (the other slack is 0). Empty when a source length
// is not positive or the result is not finite.
struct ProportionalFit {
    float scale = 1;
    float slackX = 0;
    float slackY = 0;
};
std::optional<ProportionalFit> FitProportionally(float width, float height, float areaWidth, float areaHeight);

struct ScalingFitInput {
    ScalingMode mode = ScalingMode::None;
    ScalingAlignment alignment = ScalingAlignment::Center;
    float scalePercent = 100;  // CustomSquare
    float offsetX = 0;         // CustomSquare, 1/96 inch
    float offsetY = 0;
    FitRect areaBefore;  // imageable area of the page's paper as the application chose it
    FitRect areaAfter;   // imageable area of the paper printed on (FitToPaper changes it)
    FitRect bleedBox;
    FitRect contentBox;
    float pageWidth = 0;   // the page's own size
    float pageHeight = 0;
    float paperWidth = 0;  // the output page's size
    float paperHeight = 0;
};

struct ScalingFit {
    std::optional<UniformTransform> outer;  // the box fits (modes 3 and 4) only
    UniformTransform inner;
};

// The fit of input.mode. Empty when a length the fit divides by is not positive, or the mode is
// none of the seven.
std::optional<ScalingFit> ComputeScalingFit(const ScalingFitInput& input);
