/*
 * Bakes a lit ball into a sprite: coverage comes from the distance to a circle, brightness from
 * treating the same point as a spot on a sphere.
 */
#include "art/OrbShape.h"

#include <algorithm>
#include <cmath>

#include "platform/render/ShapeRaster.h"

namespace {
float Smooth(float a, float b, float x) {
    const float t = std::clamp((x - a) / (b - a), 0.0f, 1.0f);
    return t * t * (3.0f - 2.0f * t);
}
}  // namespace

float OrbShape::Shade(glm::vec2 p) {
    // Clamping keeps the square root below real for points past the rim, where the normal lies
    // flat.
    const float r2 = std::min(glm::dot(p, p), 1.0f);
    const glm::vec3 normal(p, std::sqrt(1.0f - r2));
    const glm::vec3 light = glm::normalize(glm::vec3(-0.45f, 0.6f, 0.66f));
    const float diffuse = std::max(glm::dot(normal, light), 0.0f);
    // The body never falls to black: the tint must stay the orb's colour all over.
    float shade = 0.42f + 0.58f * diffuse;
    // Light caught by the edge away from the lamp.
    const float r = std::sqrt(r2);
    const float rim = Smooth(0.72f, 0.97f, r) * (0.55f + 0.45f * std::max(-p.y - p.x, 0.0f));
    // The maximum lets the rim only brighten; 0.55 is the floor even where rim is 0.
    shade = std::max(shade, 0.55f + 0.45f * rim * 1.6f * (1.0f - Smooth(0.97f, 1.0f, r)));
    return std::clamp(shade, 0.0f, 1.0f);
}

ShapeDef OrbShape::Def() {
    return {"Orb", [](int size) {
                return ShapeRaster::Paint(size, [](glm::vec2 p, float pixel) {
                    const float margin = ShapeRaster::Margin(pixel);
                    const float edge = glm::length(p) - (1.0f - margin);
                    // Dividing by the shrunken radius gives Shade the unit circle it expects.
                    return ShapeRaster::Sample{ShapeRaster::Edge(edge, pixel),
                                               Shade(p / (1.0f - margin))};
                });
            }};
}
