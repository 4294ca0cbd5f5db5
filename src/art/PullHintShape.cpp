#include "art/PullHintShape.h"

#include <algorithm>
#include <cmath>

#include "platform/render/ShapeRaster.h"

namespace {
constexpr float kDashes = 28.0f;
// Of each dash's period, the part drawn.
constexpr float kDrawn = 0.55f;
// Half the line's width, in box units; never thinner than a pixel, or it would flicker away.
constexpr float kHalfWidth = 0.018f;
}  // namespace

ShapeDef PullHintShape::Def() {
    return {"PullHint", [](int size) {
                return ShapeRaster::Paint(size, [](glm::vec2 p, float pixel) {
                    return ShapeRaster::Sample{Coverage(p, pixel), 1.0f};
                });
            }};
}

float PullHintShape::Coverage(glm::vec2 p, float pixel) {
    const float margin = ShapeRaster::Margin(pixel);
    const float half = std::max(kHalfWidth, pixel);
    const float line = std::abs(glm::length(p) - (1.0f - margin - half)) - half;
    const float turn = (std::atan2(p.y, p.x) + 3.14159265f) / 6.2831853f * kDashes;
    const float dash = turn - std::floor(turn) < kDrawn ? 1.0f : 0.0f;
    // A faint wash inside the line, so the reach reads as an area and not only an outline.
    const float r = glm::length(p);
    const float wash = r < 1.0f - margin ? 0.12f * r * r : 0.0f;
    return std::max(ShapeRaster::Edge(line, pixel) * dash, wash);
}
