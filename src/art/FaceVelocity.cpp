#include "art/FaceVelocity.h"

#include <glm/glm.hpp>

#include "platform/core/StableMath.h"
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
    // The heading turns the missile's body, which the physics steps: it must come out the same
    // on every build for a run to replay there.
    transform().SetAngleZ(glm::degrees(StableMath::Atan2(v.y, v.x)) - 90.0f);
}
