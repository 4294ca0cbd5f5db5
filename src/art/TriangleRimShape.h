// The glowing rim of a spinning triangle: the triangle's outline as a line of light with a soft
// falloff on both sides. Light: drawn additively. It sits on a child of the triangle, which
// stays lit when the triangle's own sprite hides off screen.
#pragma once

#include <glm/glm.hpp>

#include "platform/render/ShapeLibrary.h"

class TriangleRimShape {
  public:
    /// The shape as the library keeps it: named "TriangleRim".
    static ShapeDef Def();
    /// How much light falls on `p` (box units), 0 to 1.
    static float Light(glm::vec2 p);
};
