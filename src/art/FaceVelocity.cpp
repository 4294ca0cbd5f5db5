/*
 * Each frame, turns the object to its body's velocity, or leaves it alone without a body.
 */
#include "art/FaceVelocity.h"

#include <cmath>
#include <glm/glm.hpp>

#include "platform/physics/Rigidbody2D.h"
#include "platform/scene/Transform.h"

namespace {
// Slower than this, the heading would only jitter.
constexpr float kMinSpeed = 0.05f;
}  // namespace

void FaceVelocity::Start() { body_ = GetComponent<Rigidbody2D>(); }

void FaceVelocity::LateUpdate() {
    const Rigidbody2D* body = body_.get();
    if (!body) return;
    const glm::vec2 v = body->velocity();
    if (glm::length(v) < kMinSpeed) return;
    // atan2 measures from +x but the sprite points along +y: velocity (0, 3) gives 90 - 90 = 0.
    transform().SetAngleZ(glm::degrees(std::atan2(v.y, v.x)) - 90.0f);
}
