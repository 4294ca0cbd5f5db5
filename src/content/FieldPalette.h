// The colours of the field: the orbs' five colours and the look of the dark space field and
// its hazards. Loaded from colours.json next to the ball colours.
#pragma once

#include <glm/vec4.hpp>
#include <optional>

/// One of the five orb colours: the orb's sprite, and the start colour of its particle
/// effect (none: the effect keeps its template colour).
struct OrbColour {
    glm::vec4 sprite{1.0f};
    std::optional<glm::vec4> effect;
};

struct FieldPalette {
    glm::vec4 background{0.0f, 0.0f, 0.0f, 1.0f};
    glm::vec4 ball{1.0f};  // the ball's authored colour, before a saved choice
    glm::vec4 aimLine{1.0f};
    glm::vec4 deathBorder{1.0f};
    glm::vec4 blackHole{1.0f};
    glm::vec4 blackHoleCore{1.0f};
    glm::vec4 missile{1.0f};
    glm::vec4 missileLauncher{1.0f};
    glm::vec4 triangle{1.0f};
    glm::vec4 teleportPad{1.0f};
    glm::vec4 nebulaLauncher{1.0f};
    glm::vec4 xpHitBox{1.0f};
};
