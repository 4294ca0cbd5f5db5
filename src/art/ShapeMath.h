// Signed distances of the outlines the game's shapes are made of, in the box units of a shape
// painter: negative inside. The classic exact 2D ones, written out for glm. Pure.
#pragma once

#include <glm/glm.hpp>

class ShapeMath {
  public:
    /// An equilateral triangle pointing up, its sides `2 r` long, centred on its centroid.
    static float Triangle(glm::vec2 p, float r);
    /// A hexagon with flat top and bottom, `r` from the centre to a side.
    static float Hexagon(glm::vec2 p, float r);
    /// A five-point star, tips `r` out, the inner corners at `rf` of the way.
    static float Star(glm::vec2 p, float r, float rf);
    /// A heart of unit size with its point at the origin.
    static float Heart(glm::vec2 p);
    /// A round-ended segment from `a` to `b`, `r` thick on each side.
    static float Capsule(glm::vec2 p, glm::vec2 a, glm::vec2 b, float r);
};
