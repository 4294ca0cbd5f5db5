// The particle bodies' side of a physics world: their entry and exit, the exchange of their
// packed state with the objects' transforms, and their trigger tests against the library's
// colliders. The world steps the library's bodies and calls this for the rest.
#pragma once

#include <cstdint>
#include <glm/glm.hpp>
#include <vector>

#include "platform/physics/ParticleBodies.h"

class Collider2D;
class PhysicsWorld;
class Rigidbody2D;
struct b2AABB;
class b2DistanceProxy;

class ParticlePipeline {
  public:
    /// Two colliders that began to touch, to be told to both sides.
    struct Contact {
        Collider2D* a;
        Collider2D* b;
    };

    explicit ParticlePipeline(PhysicsWorld& world);
    ParticlePipeline(const ParticlePipeline&) = delete;
    ParticlePipeline& operator=(const ParticlePipeline&) = delete;

    int size() const { return bodies_.size(); }
    /// The packed bodies, by slot (a rigid body's `particle_`).
    ParticleBodies& bodies() { return bodies_; }
    const ParticleBodies& bodies() const { return bodies_; }
    Rigidbody2D& owner(int slot) const { return bodies_.owner(slot); }

    /// Puts the body in the world as a particle, where its transform is, with its colliders.
    void Add(Rigidbody2D& rigidbody);
    /// Takes it out, keeping its velocity in its definition; its colliders fall to the next
    /// body up or become static.
    void Remove(Rigidbody2D& rigidbody);
    /// Every body and its colliders forget the world, which is going away.
    void ForgetAll();

    /// Gravity and drag as the body's type takes them.
    void ApplyMotion(Rigidbody2D& rigidbody);
    void ApplyMass(Rigidbody2D& rigidbody);
    /// The reach and layers of its colliders, after one of them was built or lost.
    void RefreshShape(Rigidbody2D& rigidbody);
    /// The colliders that particles may touch changed.
    void TargetsChanged() { targetsDirty_ = true; }

    /// A moved transform to its body.
    void Sync(Rigidbody2D& rigidbody);
    /// Bodies to their transforms.
    void WriteBackAll();
    /// One step of the particles, after the library's: the trigger contacts begun at its end
    /// are added to `contacts`.
    void Step(float step, glm::vec2 gravity, std::vector<Contact>& contacts);
    /// Adds the particle colliders on `layerMask` whose shape touches `shape` (within `box`).
    void Query(const b2AABB& box, const b2DistanceProxy& shape, uint32_t layerMask,
               std::vector<Collider2D*>& results) const;

  private:
    static constexpr int kReservedParticles = 1024;
    // A collider the particles may touch; boxes_ holds where it is for this step's tests.
    struct Target {
        Collider2D* collider;
        uint32_t meets;  // the layers it meets
    };
    // A particle collider touching a target, by serial: a pair that touched at the end of the
    // last step does not begin again.
    struct Touch {
        uint64_t particle;
        uint64_t target;
        bool operator<(const Touch& o) const {
            return particle != o.particle ? particle < o.particle : target < o.target;
        }
        bool operator==(const Touch& o) const = default;
    };

    void WriteBack(int slot);
    void RebuildTargets();

    PhysicsWorld& world_;
    ParticleBodies bodies_;
    // The layers particle colliders have been on; only grows.
    uint32_t layers_ = 0;
    // The colliders of library bodies that particles may touch; rebuilt after any change.
    std::vector<Target> targets_;
    std::vector<ParticleBox> boxes_;
    std::vector<ParticleNear> near_;
    bool targetsDirty_ = true;
    std::vector<Touch> touching_;
    std::vector<Touch> touchingNext_;
};
