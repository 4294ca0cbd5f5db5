/*
 * Fits ShapeMath's star to the box.
 */
#include "art/StarShape.h"

#include <algorithm>
#include <cmath>

#include "art/ShapeMath.h"
#include "platform/render/ShapeRaster.h"

ShapeDef StarShape::Def() {
    return {"Star", [](int size) { return ShapeRaster::Outline(size, Distance); }};
}

float StarShape::Distance(glm::vec2 p, float margin) {
    // Adding to p lowers the star: its top tip sits at 0.92 with margin 0.
    return ShapeMath::Star(p + glm::vec2(0.0f, 0.08f), 1.0f - margin, 0.42f);
}
