// The hint of a black hole's reach: a thin dashed circle at the edge of its box, the pull's
// radius when the sprite is as wide as the pull.
#pragma once

#include <glm/glm.hpp>

#include "platform/render/ShapeLibrary.h"

class PullHintShape {
  public:
    /// The shape as the library keeps it: named "PullHint".
    static ShapeDef Def();
    /// Coverage of `p` (box units) for pixels `pixel` box units wide, 0 to 1.
    static float Coverage(glm::vec2 p, float pixel);
};
