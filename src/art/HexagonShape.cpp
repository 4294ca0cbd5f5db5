/*
 * Fits ShapeMath's hexagon to the box.
 */
#include "art/HexagonShape.h"

#include <algorithm>
#include <cmath>

#include "art/ShapeMath.h"
#include "platform/render/ShapeRaster.h"

ShapeDef HexagonShape::Def() {
    return {"Hexagon", [](int size) { return ShapeRaster::Outline(size, Distance); }};
}

float HexagonShape::Distance(glm::vec2 p, float margin) {
    // Swapping x and y stands it on a corner; 0.866 turns corner radius into side distance.
    return ShapeMath::Hexagon(glm::vec2(p.y, p.x), (1.0f - margin) * 0.866025404f);
}
