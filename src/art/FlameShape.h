// A missile's exhaust: a tongue of light from the top of its box (the nozzle) to a point at
// the bottom. Light: drawn additively.
#pragma once

#include <glm/glm.hpp>

#include "platform/render/ShapeLibrary.h"

class FlameShape {
  public:
    /// The shape as the library keeps it: named "Flame".
    static ShapeDef Def();
    /// How much light falls on `p` (box units), 0 to 1.
    static float Light(glm::vec2 p);
};
