// A heart filling the box.
#pragma once

#include <glm/glm.hpp>

#include "platform/render/ShapeLibrary.h"

class HeartShape {
  public:
    /// The shape as the library keeps it: named "Heart".
    static ShapeDef Def();
    /// Signed distance from `p` to the outline in box units (the box is [-1, 1] squared, y up),
    /// negative inside, the edge kept `margin` inside the box.
    static float Distance(glm::vec2 p, float margin);
};
