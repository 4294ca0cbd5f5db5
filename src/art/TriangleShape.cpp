/*
 * Fits ShapeMath's triangle to the box.
 */
#include "art/TriangleShape.h"

#include <algorithm>
#include <cmath>

#include "art/ShapeMath.h"
#include "platform/render/ShapeRaster.h"

ShapeDef TriangleShape::Def() {
    return {"Triangle", [](int size) { return ShapeRaster::Outline(size, Distance); }};
}

float TriangleShape::Distance(glm::vec2 p, float margin) {
    // Converts corner radius to half a side: 0.866 at margin 0 puts corners at radius 1.
    return ShapeMath::Triangle(p, (1.0f - margin) * std::sqrt(3.0f) / 2.0f);
}
