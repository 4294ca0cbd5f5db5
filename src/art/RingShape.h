// Black holes' and teleport pads' shape: a ring round a faint haze, so the pull of a black hole
// reads at a glance. Drawn unshaded, as a glow.
#pragma once

#include <glm/glm.hpp>

#include "platform/render/ShapeLibrary.h"

class RingShape {
  public:
    /// The shape as the library keeps it: named "Ring".
    static ShapeDef Def();
    /// Signed distance from `p` to the ring's band in box units (the box is [-1, 1] squared,
    /// y up), negative inside, the band's outer edge kept `margin` inside the box.
    static float Distance(glm::vec2 p, float margin);
    static SpriteTexture Paint(int size);
};
