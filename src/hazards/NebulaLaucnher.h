// A nebula launcher: flings the ball that enters it at 50 units a second toward a random whole
// point near the world's origin, wherever the launcher stands, whatever the ball was doing.
#pragma once

#include <glm/glm.hpp>

#include "platform/scene/Component.h"

class NebulaLaucnher : public Component {
  public:
    /// World units per second of the fling.
    static constexpr float kSpeed = 50.0f;

    void OnTriggerEnter2D(Collider2D& other) override;
    /// Sets the velocity of `col`'s body toward LauchPoint, at kSpeed, aiming ball included.
    void Launch(Collider2D& col);
    /// A world point with whole x and y, each drawn in [-5, 5).
    glm::vec2 LauchPoint();
    /// The unit vector from `player` toward `pointLaucnh` in the plane; zero when they meet.
    static glm::vec2 Direction(glm::vec3 pointLaucnh, const GameObject& player);
};
