// The particle bodies of a physics world, packed: each field that a step reads in an array of its
// own, integrated together each step the way the physics library integrates a lone body, without
// its broadphase and islands. Slots move when a body leaves (the last one fills the gap).
#pragma once

#include <cstdint>
#include <glm/glm.hpp>
#include <vector>

class Rigidbody2D;

/// The motion of one particle body, as it joins.
struct ParticleState {
    glm::vec2 position{0.0f};
    glm::vec2 velocity{0.0f};
    float angle = 0.0f;            // radians
    float angularVelocity = 0.0f;  // radians per second
    float inverseMass = 1.0f;
    float linearDamping = 0.0f;
    float angularDamping = 0.0f;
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
    /// Whether this processor runs the wide (AVX2) step; the browser's build never does.
    static bool WideAvailable();

    ParticleBodies();

    /// Adds a body; returns its slot, which holds until a body leaves.
    int Add(Rigidbody2D& owner, const ParticleState& state);
    /// Removes the body in `slot`. Returns the body that moved into the slot, or nullptr.
    Rigidbody2D* Remove(int slot);
    /// Makes room for `bodies` without growing.
    void Reserve(int bodies);

    /// One step of `step` seconds: gravity, damping and velocity, with the library's limits on
    /// how far one step may move or turn a body, so a particle moves as a library body would.
    /// Each particle that then overlaps one of `boxes` on a layer it meets is added to `near`,
    /// in slot order, then box order.
    void Integrate(float step, glm::vec2 gravity, const std::vector<ParticleBox>& boxes,
                   std::vector<ParticleNear>& near);
    /// Steps with the plain loop even where the wide one runs (false), or with the wide one
    /// where the processor has it (true, the default): the two give the same bits.
    void UseWide(bool wide) { wide_ = wide && WideAvailable(); }

    int size() const { return static_cast<int>(owners_.size()); }
    Rigidbody2D& owner(int slot) const { return *owners_[At(slot)]; }

    glm::vec2 position(int slot) const { return {x_[At(slot)], y_[At(slot)]}; }
    void SetPosition(int slot, glm::vec2 position);
    glm::vec2 velocity(int slot) const { return {vx_[At(slot)], vy_[At(slot)]}; }
    void SetVelocity(int slot, glm::vec2 velocity);
    float angle(int slot) const { return angle_[At(slot)]; }
    void SetAngle(int slot, float angle);
    float angularVelocity(int slot) const { return turnRate_[At(slot)]; }
    void SetAngularVelocity(int slot, float angularVelocity);
    bool fixedRotation(int slot) const { return cold_[At(slot)].fixedRotation; }
    /// Freezing also stops its turning.
    void SetFixedRotation(int slot, bool fixed);
    float inverseMass(int slot) const { return cold_[At(slot)].inverseMass; }
    void SetInverseMass(int slot, float inverseMass) { cold_[At(slot)].inverseMass = inverseMass; }
    /// Gravity and drag, in one call since what a step keeps of the velocities follows from them.
    void SetMotion(int slot, float gravityScale, float linearDamping, float angularDamping);
    float bound(int slot) const { return bound_[At(slot)]; }
    uint32_t layers(int slot) const { return layers_[At(slot)]; }
    void SetShape(int slot, float bound, uint32_t layers);

  private:
    // What only set-up and the rare turning step read.
    struct Cold {
        float inverseMass;
        float linearDamping;
        float angularDamping;
        bool fixedRotation;
    };

    static size_t At(int slot) { return static_cast<size_t>(slot); }
    void Keep(size_t i);
    // Whether the body turns at all; one that does not is left out of the turning pass.
    void Settle(size_t i);
    void Turn(float step);

    // The hot arrays, read by every step of every particle.
    std::vector<float> x_, y_, vx_, vy_;
    std::vector<float> gravityScale_;
    /// What a step keeps of the linear velocity, 1 / (1 + step × damping), for the step last
    /// taken: the library's division, done once and not at every step.
    std::vector<float> linearKeep_;
    std::vector<float> bound_;
    std::vector<uint32_t> layers_;
    // Turning: read only for the bodies in turning_.
    std::vector<float> angle_, turnRate_, angularKeep_;
    std::vector<Cold> cold_;
    std::vector<Rigidbody2D*> owners_;
    // The slots that turn, and each slot's place in that list (-1: it does not turn).
    std::vector<int> turning_;
    std::vector<int> turningAt_;
    float keepStep_ = 0.0f;  // the step the kept factors are for
    bool wide_;
};
