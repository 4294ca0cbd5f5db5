// A homing missile: flies straight at the ball's current position every frame, goes dark and
// stops when it leaves the screen vertically, and wakes when the ball comes close. What its
// touch does to the ball is its colliders' tags ("Death") and the ball's own rule.
#pragma once

#include <glm/glm.hpp>

#include "platform/scene/Component.h"

class BallController;
class Rigidbody2D;

class Missle : public Component {
  public:
    Ref<Rigidbody2D> rb;
    /// Homing on the ball.
    bool TrackPlayer = false;
    /// Wake-up distance to the ball, in world units.
    float Radius = 1.0f;
    /// Homing speed, world units per second.
    float speed = 15.0f;
    /// The ball's position as of this frame.
    glm::vec2 playerpos{0.0f};
    /// The ball's object: that of the first live BallController, as of this frame.
    Ref<GameObject> Player;

    void Start() override;
    /// Frozen once the run is over; else homes, goes dark off screen, wakes near the ball.
    void Update() override;

    /// Starts homing.
    void Track() { TrackPlayer = true; }
    /// The missile is less than Radius from `player` (2D distance).
    bool Inrang(const GameObject& player) const;
    /// Velocity toward the point at `speed`.
    void MoveTowards(glm::vec2 player);
    /// The 2D unit direction from the missile to `pos` (zero when they coincide).
    glm::vec2 direction(glm::vec3 pos) const;

  private:
    Ref<BallController> ball_;
    bool frozen_ = false;
};
