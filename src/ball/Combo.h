// The "Combo++" gadget on the ball: at every orb hit it looks for orbs nearby and sends the
// ball straight at them, drawing a line to the one it ends up heading for.
#pragma once

#include <cstdint>
#include <glm/glm.hpp>
#include <vector>

#include "platform/scene/Component.h"

class Collider2D;
class LineRenderer;
class Rigidbody2D;

class Combo : public Component {
  public:
    /// Reach of the search around the ball, world units.
    static constexpr float kRadius = 7.0f;
    /// Speed the ball is sent at, world units per second.
    static constexpr float kSpeed = 20.0f;

    /// The colliders of the latest search, valid until the end of that frame.
    std::vector<Collider2D*> hitcolliders1;
    /// Working list; empty between calls.
    std::vector<Collider2D*> hitcolliders;
    /// The layers searched: the orbs'.
    uint32_t layers = 0;
    Ref<Rigidbody2D> rb;
    Ref<LineRenderer> LR;

    /// Takes the ball's body and line, and tells the ball controller the combo is on.
    void Start() override;

    /// At an orb hit: every orb within kRadius of the ball, in the search's order, turns the
    /// ball toward itself at kSpeed; the last one decides the heading.
    void SeeCombo();
    /// Sends the ball at each collider of the working list in turn, emptying it.
    void Combos();
    /// Draws the combo line from the ball to `orbD` and returns the unit direction in x and y
    /// (zero when the ball is on the point).
    glm::vec2 Direction(glm::vec3 orbD);
};
