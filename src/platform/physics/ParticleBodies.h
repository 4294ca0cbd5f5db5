// The particle bodies of a physics world, packed: one small record per body in one array,
// integrated together each step the way the physics library integrates a lone body, without its
// broadphase and islands. Slots move when a body leaves (the last one fills the gap).
#pragma once

#include <cstdint>
#include <glm/glm.hpp>
#include <vector>

class Rigidbody2D;

/// The motion of one particle body.
struct ParticleState {
    glm::vec2 position{0.0f};
    glm::vec2 velocity{0.0f};
    float angle = 0.0f;            // radians
    float angularVelocity = 0.0f;  // radians per second
    float inverseMass = 1.0f;
    float linearDamping = 0.0f;
    float angularDamping = 0.0f;
    /// What a step keeps of the velocities, 1 / (1 + step × damping), for the step last taken:
    /// the library's division, done once and not at every step.
    float linearKeep = 1.0f;
    float angularKeep = 1.0f;
    float gravityScale = 1.0f;
    bool fixedRotation = false;
    /// How far its colliders reach from the body's origin, whatever its angle: the first test
    /// against a trigger, before the exact one.
    float bound = 0.0f;
    /// The layers of its colliders, as a mask, read when they join the body.
    uint32_t layers = 0;
};

/// A box the particles are tested against as they move (its bounds and the layers it meets).
struct ParticleBox {
    float minX, minY, maxX, maxY;
    uint32_t meets;
};

/// A particle whose reach overlaps a box after its move; the exact test is the caller's.
struct ParticleNear {
    int slot;
    int box;
};

class ParticleBodies {
  public:
    /// Adds a body; returns its slot, which holds until a body leaves.
    int Add(Rigidbody2D& owner, const ParticleState& state);
    /// Removes the body in `slot`. Returns the body that moved into the slot, or nullptr.
    Rigidbody2D* Remove(int slot);
    /// Makes room for `bodies` without growing.
    void Reserve(int bodies) {
        states_.reserve(static_cast<size_t>(bodies));
        owners_.reserve(static_cast<size_t>(bodies));
    }

    /// Takes the damping of the body in `slot` from its state.
    void DampingChanged(int slot);

    /// One step of `step` seconds: gravity, damping and velocity, with the library's limits on
    /// how far one step may move or turn a body, so a particle moves as a library body would.
    /// Each particle that then overlaps one of `boxes` on a layer it meets is added to `near`,
    /// in slot order, then box order.
    void Integrate(float step, glm::vec2 gravity, const std::vector<ParticleBox>& boxes,
                   std::vector<ParticleNear>& near);

    int size() const { return static_cast<int>(states_.size()); }
    ParticleState& operator[](int slot) { return states_[static_cast<size_t>(slot)]; }
    const ParticleState& operator[](int slot) const { return states_[static_cast<size_t>(slot)]; }
    Rigidbody2D& owner(int slot) const { return *owners_[static_cast<size_t>(slot)]; }

  private:
    void Keep(ParticleState& s) const;

    std::vector<ParticleState> states_;
    float keepStep_ = 0.0f;  // the step the kept factors are for
    std::vector<Rigidbody2D*> owners_;
};
