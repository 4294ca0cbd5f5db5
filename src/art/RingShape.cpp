/*
 * Paints a band from its signed distance, then lays a faint haze in the hole.
 */
#include "art/RingShape.h"

#include <algorithm>
#include <cmath>

#include "platform/render/ShapeRaster.h"

namespace {
// Half the band's width, in box units.
constexpr float kBand = 0.13f;
}  // namespace

ShapeDef RingShape::Def() { return {"Ring", Paint}; }

float RingShape::Distance(glm::vec2 p, float margin) {
    // Leaves the outer edge, centre + kBand, at exactly 1 - margin.
    const float centre = 1.0f - margin - kBand;
    return std::abs(glm::length(p) - centre) - kBand;
}

SpriteTexture RingShape::Paint(int size) {
    return ShapeRaster::Paint(size, [](glm::vec2 p, float pixel) {
        const float margin = ShapeRaster::Margin(pixel);
        float alpha = ShapeRaster::Edge(Distance(p, margin), pixel);
        // Radius as a share of the hole's: haze grows from 0 at the centre to 0.22 at the band.
        const float r = std::sqrt(p.x * p.x + p.y * p.y) / (1.0f - margin - 2.0f * kBand);
        if (r < 1.0f) alpha = std::max(alpha, 0.22f * r * r);
        return ShapeRaster::Sample{alpha, 1.0f};
    });
}
