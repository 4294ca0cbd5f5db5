// An axis-aligned rectangle of the UI, in screen pixels (origin bottom-left, y up) or in the
// local units of an element, depending on who hands it out.
#pragma once

#include <glm/glm.hpp>

struct UiRect {
    glm::vec2 min{0.0f};
    glm::vec2 max{0.0f};

    glm::vec2 size() const { return max - min; }
    glm::vec2 center() const { return (min + max) * 0.5f; }
    /// Min edges inside, max edges outside, so two touching rectangles never both hold a point.
    bool Contains(glm::vec2 p) const {
        return p.x >= min.x && p.x < max.x && p.y >= min.y && p.y < max.y;
    }
    bool operator==(const UiRect&) const = default;
};
