// The spinning obstacles' shape: an equilateral triangle centred on its centroid, so it
// spins in place; its corners touch the circle the sprite's box holds.
#pragma once

#include <glm/glm.hpp>

#include "platform/render/ShapeLibrary.h"

class TriangleShape {
  public:
    /// The shape as the library keeps it: named "Triangle".
    static ShapeDef Def();
    /// Signed distance from `p` to the outline in box units (the box is [-1, 1] squared, y up),
    /// negative inside, the edge kept `margin` inside the box.
    static float Distance(glm::vec2 p, float margin);
};
