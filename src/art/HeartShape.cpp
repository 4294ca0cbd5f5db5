/*
 * Fits ShapeMath's unit heart to the box for the outline raster.
 */
#include "art/HeartShape.h"

#include <algorithm>
#include <cmath>

#include "art/ShapeMath.h"
#include "platform/render/ShapeRaster.h"

ShapeDef HeartShape::Def() {
    return {"Heart", [](int size) { return ShapeRaster::Outline(size, Distance); }};
}

float HeartShape::Distance(glm::vec2 p, float margin) {
    // Dividing the distance by s again returns it to box units.
    const float s = 0.62f / (1.0f - margin);
    return ShapeMath::Heart(p * s + glm::vec2(0.0f, 0.55f)) / s;
}
