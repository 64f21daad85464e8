/*
 * Turns an image element into at most one quad: its placed rectangle, tinted, shaped and cut down
 * to the fill amount.
 */
#include "engine/ui/ui.h"

namespace engine {

namespace {

// Shade scales the colour channels and leaves alpha alone; the placement's alpha fades the clamped
// alpha.
Color Shaded(Color c, const UiPlacement& placed) {
    return {c.r * placed.shade, c.g * placed.shade, c.b * placed.shade, Clamp01(c.a) * placed.alpha};
}

}  // namespace

void UiImage::AddQuads(const UiPlacement& placed, UiSystem&, std::vector<UiQuad>& out) {
    const float fill = fillMethod == UiFill::None ? 1.0f : Clamp01(fillAmount);
    UiQuad q;
    q.min = placed.rect.min;
    q.max = placed.rect.max;
    q.uvMin = uvMin;
    q.uvMax = uvMax;
    q.color = Shaded(color, placed);
    q.texture = texture;
    q.shape = static_cast<int>(shape);
    if (shape == UiShape::RoundedRectangle) q.param = cornerRadius * placed.scale;
    if (shape == UiShape::Circle) q.param = ringWidth * placed.scale;
    if (fill <= 0 || q.color.a <= 0 || q.max.x <= q.min.x || q.max.y <= q.min.y) return;
    switch (fillMethod) {
        case UiFill::Horizontal:
            // The quad and its texture range are cut by the same fraction, so the picture is
            // cropped and not squeezed: x from 100 to 300 at fill 0.25 ends at 150.
            q.max.x = Lerp(q.min.x, q.max.x, fill);
            q.uvMax.x = Lerp(uvMin.x, uvMax.x, fill);
            break;
        case UiFill::Vertical:
            q.max.y = Lerp(q.min.y, q.max.y, fill);
            q.uvMax.y = Lerp(uvMin.y, uvMax.y, fill);
            break;
        // A radial fill keeps the whole box and passes the fraction on in the quad.
        case UiFill::Radial: q.radialFill = fill; break;
        case UiFill::None: break;
    }
    out.push_back(q);
}

}  // namespace engine
