// A rocket pointing up: a round-nosed body over a swept pair of fins.
#pragma once

#include <glm/glm.hpp>

#include "platform/render/ShapeLibrary.h"

class MissileShape {
  public:
    /// The shape as the library keeps it: named "Missile".
    static ShapeDef Def();
    /// Signed distance from `p` to the outline in box units (the box is [-1, 1] squared, y up),
    /// negative inside, the edge kept `margin` inside the box.
    static float Distance(glm::vec2 p, float margin);
};
