#include "art/VortexShape.h"

#include <algorithm>
#include <cmath>

#include "platform/render/ShapeRaster.h"

namespace {
constexpr float kArms = 3.0f;
// How tightly the arms wind: radians of turn per box unit of radius.
constexpr float kWind = 9.0f;
// The rim where the arms meet, and how wide it glows.
constexpr float kRim = 0.3f;
constexpr float kRimWidth = 0.07f;
}  // namespace

ShapeDef VortexShape::Def() {
    return {"Vortex",
            [](int size) {
                return ShapeRaster::Paint(size, [](glm::vec2 p, float) {
                    return ShapeRaster::Sample{Light(p), 1.0f};
                });
            },
            true};
}

float VortexShape::Light(glm::vec2 p) {
    const float r = glm::length(p);
    if (r >= 1.0f) return 0.0f;
    const float angle = std::atan2(p.y, p.x);
    const float arm = 0.5f + 0.5f * std::cos(kArms * angle + kWind * r);
    const float arms =
        std::pow(arm, 3.0f) * std::clamp((r - 0.18f) / 0.2f, 0.0f, 1.0f) * std::pow(1.0f - r, 1.3f);
    const float rim = std::exp(-((r - kRim) * (r - kRim)) / (kRimWidth * kRimWidth));
    return std::clamp(0.85f * arms + 0.9f * rim, 0.0f, 1.0f);
}
