// The orbs' shape: a sphere lit from the upper left, darker toward its lower right, with a thin
// rim of light round its edge, so an orb reads as a ball rather than a flat disc.
#pragma once

#include <glm/glm.hpp>

#include "platform/render/ShapeLibrary.h"

class OrbShape {
  public:
    /// The shape as the library keeps it: named "Orb".
    static ShapeDef Def();
    /// The light baked into the white at `p` (box units, inside the unit circle), 0 to 1.
    static float Shade(glm::vec2 p);
};
