#include "art/TriangleRimShape.h"

#include <algorithm>
#include <cmath>

#include "art/TriangleShape.h"
#include "platform/render/ShapeRaster.h"

namespace {
// The line's half-width and its glow's reach, in box units. The outline sits inside the box by
// the glow's reach, so the glow is not cut off.
constexpr float kLine = 0.035f;
constexpr float kGlow = 0.12f;
}  // namespace

ShapeDef TriangleRimShape::Def() {
    return {"TriangleRim",
            [](int size) {
                return ShapeRaster::Paint(size, [](glm::vec2 p, float) {
                    return ShapeRaster::Sample{Light(p), 1.0f};
                });
            },
            true};
}

float TriangleRimShape::Light(glm::vec2 p) {
    const float d = std::abs(TriangleShape::Distance(p, kGlow)) - kLine;
    if (d <= 0.0f) return 1.0f;
    return std::clamp(std::exp(-d / (0.35f * kGlow)) * 0.7f, 0.0f, 1.0f);
}
