#include "art/LauncherShape.h"

#include <algorithm>

#include "art/ShapeMath.h"
#include "platform/render/ShapeRaster.h"

ShapeDef LauncherShape::Def() {
    return {"Launcher", [](int size) { return ShapeRaster::Outline(size, Distance); }};
}

float LauncherShape::Distance(glm::vec2 p, float margin) {
    const float r = 1.0f - margin;
    const float base = glm::length(p - glm::vec2(0.0f, -0.25f * r)) - 0.72f * r;
    const float barrel = ShapeMath::Capsule(p, {0.0f, 0.0f}, {0.0f, r - 0.22f * r}, 0.22f * r);
    // A notch across the base, so it reads as a turret rather than a blob.
    const float notch = ShapeRaster::Box(p - glm::vec2(0.0f, -0.25f * r), {0.75f * r, 0.05f * r});
    return std::max(std::min(base, barrel), -notch);
}
