/*
 * Computes, for each page scaling mode, the uniform scale and translation of the page's content,
 * plus an outer transform for the bleed and content box fits. ComputeScalingFit dispatches on the
 * mode. The fitting modes go through FitIntoArea, which joins FitProportionally's scale and slack
 * with AlignmentShare's fraction of that slack. ComputeScalingFit returns nothing when a transform
 * is not finite.
 */
#include "geometry/ScalingFit.h"

#include <cmath>

namespace {

// kShares holds one pair per ScalingAlignment, in enum order; AlignmentShare multiplies the slack
// by these fractions from 0 to 1. BottomLeft {0, 1} adds no horizontal offset and all the vertical
// slack.
struct AlignmentShares {
    float horizontal;  // fraction of the horizontal slack
    float vertical;
};
// By alignment index.
constexpr AlignmentShares kShares[kScalingAlignmentCount] = {
    {0.5f, 1.0f}, {0.0f, 1.0f}, {1.0f, 1.0f}, {0.5f, 0.5f}, {0.0f, 0.5f},
    {1.0f, 0.5f}, {0.5f, 0.0f}, {0.0f, 0.0f}, {1.0f, 0.0f},
};

bool Finite(const UniformTransform& t) { return std::isfinite(t.scale) && std::isfinite(t.dx) && std::isfinite(t.dy); }

// Fits (width, height) into area and places it there by the alignment.
std::optional<UniformTransform> FitIntoArea(float width, float height, const FitRect& area, ScalingAlignment alignment)
{
    const std::optional<ProportionalFit> fit = FitProportionally(width, height, area.width, area.height);
    if (!fit)
        return std::nullopt;
    // The offset counts from the area's corner. An area at (10, 10), 800 × 600, with content 400 ×
    // 400: rx = 2 and ry = 1.5, so scale is 1.5 and slackX is 800 − 600 = 200. Center then gives
    // (110, 10).
    const FitOffset share = AlignmentShare(alignment, fit->slackX, fit->slackY);
    return UniformTransform{fit->scale, area.x + share.x, area.y + share.y};
}

// Scales the area before into the area after, keeping the tighter direction.
std::optional<float> AreaRatio(const FitRect& before, const FitRect& after)
{
    // Written as !(x > 0) so that NaN is refused as well as zero and negatives.
    if (!(before.width > 0) || !(before.height > 0))
        return std::nullopt;
    const float rx = after.width / before.width;
    const float ry = after.height / before.height;
    return rx > ry ? ry : rx;
}

} // namespace

FitOffset AlignmentShare(ScalingAlignment alignment, float slackX, float slackY)
{
    const auto index = static_cast<std::uint32_t>(alignment);
    // An alignment outside the table gives no offset at all.
    if (index >= kScalingAlignmentCount)
        return {};
    return {slackX * kShares[index].horizontal, slackY * kShares[index].vertical};
}

std::optional<ProportionalFit> FitProportionally(float width, float height, float areaWidth, float areaHeight)
{
    // The negated test also catches NaN; a zero width would make the ratio infinite.
    if (!(width > 0) || !(height > 0))
        return std::nullopt;
    const float rx = areaWidth / width;
    const float ry = areaHeight / height;
    ProportionalFit fit;
    // When rx equals ry, the else branch takes rx, and slackY is left at about 0.
    if (rx > ry) {
        fit.scale = ry;
        fit.slackX = areaWidth - width * fit.scale;
    } else {
        fit.scale = rx;
        fit.slackY = areaHeight - height * fit.scale;
    }
    // An infinite or NaN area length slips past the guard above and is caught here.
    if (!std::isfinite(fit.scale) || !std::isfinite(fit.slackX) || !std::isfinite(fit.slackY))
        return std::nullopt;
    return fit;
}

std::optional<ScalingFit> ComputeScalingFit(const ScalingFitInput& in)
{
    ScalingFit fit;
    const FitRect& a1 = in.areaBefore;
    const FitRect& a2 = in.areaAfter;
    switch (in.mode) {
    case ScalingMode::None:
        break;
    case ScalingMode::FitToPaper:
    case ScalingMode::CustomSquare: {
        // scalePercent 50 gives u = 0.5. FitToPaper ignores the percent and takes the tighter
        // ratio of the two areas instead.
        float u = in.scalePercent / 100.0f;
        if (in.mode == ScalingMode::FitToPaper) {
            const std::optional<float> ratio = AreaRatio(a1, a2);
            if (!ratio)
                return std::nullopt;
            u = *ratio;
        }
        // Maps the before-area origin onto the after-area origin: x·u + a2.x − a1.x·u. With a1.x =
        // 20, a2.x = 10 and u = 0.5, the point 20 lands on 10.
        fit.inner = {u, a2.x - a1.x * u, a2.y - a1.y * u};
        if (in.mode == ScalingMode::CustomSquare) {
            // The user's offset is added after the origin mapping, so it is not scaled.
            fit.inner.dx = in.offsetX + fit.inner.dx;
            fit.inner.dy = in.offsetY + fit.inner.dy;
        }
        break;
    }
    case ScalingMode::BleedToImageable:
    case ScalingMode::ContentToImageable: {
        const FitRect& box = in.mode == ScalingMode::BleedToImageable ? in.bleedBox : in.contentBox;
        fit.outer = FitIntoArea(box.width, box.height, a2, in.alignment);
        if (!fit.outer)
            return std::nullopt;
        // Inner only moves the box corner to (0, 0), and outer then scales and places the box, so
        // the two must be applied inner first.
        fit.inner = {1, -box.x, -box.y};
        break;
    }
    case ScalingMode::MediaToImageable: {
        const std::optional<UniformTransform> placed = FitIntoArea(in.pageWidth, in.pageHeight, a2, in.alignment);
        if (!placed)
            return std::nullopt;
        fit.inner = *placed;
        break;
    }
    case ScalingMode::MediaToMedia: {
        const std::optional<UniformTransform> placed =
            FitIntoArea(in.pageWidth, in.pageHeight, FitRect{0, 0, in.paperWidth, in.paperHeight}, in.alignment);
        if (!placed)
            return std::nullopt;
        fit.inner = *placed;
        break;
    }
    default:
        // Reached by a mode value cast from outside the seven enumerators.
        return std::nullopt;
    }
    if (!Finite(fit.inner) || (fit.outer && !Finite(*fit.outer)))
        return std::nullopt;
    return fit;
}
