/*
 * Keeps motion states and their owners in two parallel arrays sharing one slot index, and advances
 * the states together. Removal fills the gap from the end, so the caller must give the returned
 * body its new slot number.
 */
#include "platform/physics/ParticleBodies.h"

#include <cmath>

namespace {
// The physics library's own limits per step (b2_maxTranslation, b2_maxRotation).
constexpr float kMaxTranslation = 2.0f;
constexpr float kMaxRotation = 0.5f * 3.14159265359f;
}  // namespace

int ParticleBodies::Add(Rigidbody2D& owner, const ParticleState& state) {
    states_.push_back(state);
    owners_.push_back(&owner);
    return size() - 1;
}

// `slot` must be in use; it is not checked.
Rigidbody2D* ParticleBodies::Remove(int slot) {
    const auto i = static_cast<size_t>(slot);
    const size_t last = states_.size() - 1;
    Rigidbody2D* moved = nullptr;
    if (i != last) {
        states_[i] = states_[last];
        owners_[i] = owners_[last];
        moved = owners_[i];
    }
    states_.pop_back();
    owners_.pop_back();
    return moved;
}

void ParticleBodies::Integrate(float step, glm::vec2 gravity) {
    for (ParticleState& s : states_) {
        // In the library's order: forces, then damping (Padé: v / (1 + c h)), then the
        // clamp, then the position from the new velocity.
        s.velocity += step * s.gravityScale * gravity;
        // Damping 2 over a 0.5 s step halves the velocity.
        s.velocity *= 1.0f / (1.0f + step * s.linearDamping);
        s.angularVelocity *= 1.0f / (1.0f + step * s.angularDamping);
        glm::vec2 move = step * s.velocity;
        const float length2 = glm::dot(move, move);
        if (length2 > kMaxTranslation * kMaxTranslation) {
            // The velocity itself is cut, not just this move: 200 units/s over 0.02 s would move
            // 4, so it drops to 100.
            s.velocity *= kMaxTranslation / std::sqrt(length2);
            move = step * s.velocity;
        }
        s.position += move;
        if (s.fixedRotation) continue;
        float turn = step * s.angularVelocity;
        // Squaring tests both directions; dividing by the absolute value below keeps the sign of
        // the spin.
        if (turn * turn > kMaxRotation * kMaxRotation) {
            s.angularVelocity *= kMaxRotation / std::fabs(turn);
            turn = step * s.angularVelocity;
        }
        s.angle += turn;
    }
}
