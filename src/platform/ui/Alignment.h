// Where content sits inside a rectangle: a text inside its label, a grid's cells inside the grid.
#pragma once

#include <glm/glm.hpp>

enum class Alignment {
    UpperLeft,
    UpperCenter,
    UpperRight,
    MiddleLeft,
    MiddleCenter,
    MiddleRight,
    LowerLeft,
    LowerCenter,
    LowerRight,
};

/// The alignment as fractions of the free space: x 0 left to 1 right, y 0 bottom to 1 top.
constexpr glm::vec2 AlignmentFactor(Alignment a) {
    const int i = static_cast<int>(a);
    return {static_cast<float>(i % 3) * 0.5f, 1.0f - static_cast<float>(i / 3) * 0.5f};
}
