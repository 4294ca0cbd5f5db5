/*
 * Merges a capsule and a triangle into one rocket outline.
 */
#include "art/MissileShape.h"

#include <algorithm>
#include <cmath>

#include "art/ShapeMath.h"
#include "platform/render/ShapeRaster.h"

ShapeDef MissileShape::Def() {
    return {"Missile", [](int size) { return ShapeRaster::Outline(size, Distance); }};
}

float MissileShape::Distance(glm::vec2 p, float margin) {
    const float r = 1.0f - margin;
    // Margin thins the body but leaves its ends fixed: the nose reaches 0.74 at margin 0.
    const float body = ShapeMath::Capsule(p, {0.0f, -0.45f}, {0.0f, 0.5f}, 0.24f * r);
    const float fins = ShapeMath::Triangle(p - glm::vec2(0.0f, -0.5f), 0.42f * r);
    return std::min(body, fins);
}
