// A short glowing trail behind the ball: soft dots of its colour at the places it passed in the
// last few frames, smaller and fainter toward the tail, so its speed and path read at a glance.
// Looks only; it moves nothing and goes with the ball.
#pragma once

#include <array>
#include <glm/glm.hpp>

#include "platform/scene/Component.h"

class SpriteRenderer;

class BallTrail : public Component {
  public:
    static constexpr int kDots = 10;

    /// Makes the dots (children of the ball) once.
    void Start() override;
    /// Records where the ball is and lays the dots along its recent path.
    void LateUpdate() override;

  private:
    Ref<SpriteRenderer> ball_;
    std::array<Ref<GameObject>, kDots> dots_{};
    std::array<Ref<SpriteRenderer>, kDots> sprites_{};
    std::array<glm::vec2, kDots> path_{};
    int head_ = 0;
    int filled_ = 0;
};
