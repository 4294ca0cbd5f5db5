#include "platform/physics/ParticleBodies.h"

#include <cmath>

namespace {
// The physics library's own limits per step (b2_maxTranslation, b2_maxRotation).
constexpr float kMaxTranslation = 2.0f;
constexpr float kMaxRotation = 0.5f * 3.14159265359f;
}  // namespace

int ParticleBodies::Add(Rigidbody2D& owner, const ParticleState& state) {
    states_.push_back(state);
    Keep(states_.back());
    owners_.push_back(&owner);
    return size() - 1;
}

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

void ParticleBodies::DampingChanged(int slot) { Keep(states_[static_cast<size_t>(slot)]); }

void ParticleBodies::Keep(ParticleState& s) const {
    s.linearKeep = 1.0f / (1.0f + keepStep_ * s.linearDamping);
    s.angularKeep = 1.0f / (1.0f + keepStep_ * s.angularDamping);
}

void ParticleBodies::Integrate(float step, glm::vec2 gravity, const std::vector<ParticleBox>& boxes,
                               std::vector<ParticleNear>& near) {
    if (step != keepStep_) {
        keepStep_ = step;
        for (ParticleState& s : states_) Keep(s);
    }
    const int boxCount = static_cast<int>(boxes.size());
    const int n = size();
    for (int slot = 0; slot < n; ++slot) {
        ParticleState& s = states_[static_cast<size_t>(slot)];
        // In the library's order: forces, then damping (Padé: v / (1 + c h), the same value
        // as the kept factor), then the clamp, then the position from the new velocity.
        s.velocity += step * s.gravityScale * gravity;
        s.velocity *= s.linearKeep;
        s.angularVelocity *= s.angularKeep;
        glm::vec2 move = step * s.velocity;
        const float length2 = glm::dot(move, move);
        if (length2 > kMaxTranslation * kMaxTranslation) {
            s.velocity *= kMaxTranslation / std::sqrt(length2);
            move = step * s.velocity;
        }
        s.position += move;
        if (!s.fixedRotation) {
            float turn = step * s.angularVelocity;
            if (turn * turn > kMaxRotation * kMaxRotation) {
                s.angularVelocity *= kMaxRotation / std::fabs(turn);
                turn = step * s.angularVelocity;
            }
            s.angle += turn;
        }
        for (int b = 0; b < boxCount; ++b) {
            const ParticleBox& box = boxes[static_cast<size_t>(b)];
            if (!(box.meets & s.layers)) continue;
            if (s.position.x + s.bound < box.minX || s.position.x - s.bound > box.maxX ||
                s.position.y + s.bound < box.minY || s.position.y - s.bound > box.maxY)
                continue;
            near.push_back({slot, b});
        }
    }
}
