// A hexagon standing on a corner, its corners touching the top and bottom of the box.
#pragma once

#include <glm/glm.hpp>

#include "platform/render/ShapeLibrary.h"

class HexagonShape {
  public:
    /// The shape as the library keeps it: named "Hexagon".
    static ShapeDef Def();
    /// Signed distance from `p` to the outline in box units (the box is [-1, 1] squared, y up),
    /// negative inside, the edge kept `margin` inside the box.
    static float Distance(glm::vec2 p, float margin);
};
