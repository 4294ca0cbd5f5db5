// A black hole's swirl: three arms of light winding in to a bright inner rim, fading at the
// centre and at the edge. Light: drawn additively, so over the dark core it glows.
#pragma once

#include <glm/glm.hpp>

#include "platform/render/ShapeLibrary.h"

class VortexShape {
  public:
    /// The shape as the library keeps it: named "Vortex".
    static ShapeDef Def();
    /// How much light falls on `p` (box units, the box is [-1, 1] squared), 0 to 1.
    static float Light(glm::vec2 p);
};
