/*
 * Gives the diamond's outline as a signed distance, negative inside: with margin 0.1, (0.9, 0)
 * gives 0.
 */
#include "art/DiamondShape.h"

#include <algorithm>
#include <cmath>

#include "platform/render/ShapeRaster.h"

ShapeDef DiamondShape::Def() {
    return {"Diamond", [](int size) { return ShapeRaster::Outline(size, Distance); }};
}

float DiamondShape::Distance(glm::vec2 p, float margin) {
    return (std::abs(p.x) + std::abs(p.y) - (1.0f - margin)) * 0.70710678f;
}
