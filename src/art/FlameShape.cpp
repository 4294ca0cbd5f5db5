/*
 * Paints the flame by evaluating Light at each sample, with brightness fading towards the tip and
 * the sides.
 */
#include "art/FlameShape.h"

#include <algorithm>
#include <cmath>

#include "platform/render/ShapeRaster.h"

ShapeDef FlameShape::Def() {
    return {"Flame",
            [](int size) {
                return ShapeRaster::Paint(size, [](glm::vec2 p, float) {
                    return ShapeRaster::Sample{Light(p), 1.0f};
                });
            },
            true};
}

float FlameShape::Light(glm::vec2 p) {
    // 0 at the nozzle, 1 at the tip.
    const float t = std::clamp((0.9f - p.y) / 1.8f, 0.0f, 1.0f);
    if (p.y > 0.95f) return 0.0f;
    // Narrows from 0.52 at the nozzle to 0.02 at the tip, never 0, because the next line divides
    // by it.
    const float width = 0.5f * std::pow(1.0f - t, 0.8f) + 0.02f;
    const float across = p.x / width;
    return std::clamp(std::pow(1.0f - t, 1.4f) * std::exp(-across * across), 0.0f, 1.0f);
}
