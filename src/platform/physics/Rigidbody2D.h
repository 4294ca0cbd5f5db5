// A simulated 2D body on a scene object: its colliders (on the object and below it) move with
// it. The transform is the truth between physics steps: moving the object moves the body.
#pragma once

#include <cmath>
#include <glm/glm.hpp>
#include <vector>

#include "platform/core/BlockPool.h"
#include "platform/physics/PhysicsBody.h"
#include "platform/scene/Component.h"

class Collider2D;
class PhysicsWorld;

enum class BodyType2D : unsigned char {
    /// Moved by velocity, impulses, gravity and collisions.
    Dynamic,
    /// Moved by its velocity only; impulses, gravity, drag and collisions do not touch it and
    /// it pushes nothing. Its trigger contacts are reported with any collider, static ones
    /// included, where one of the two is a trigger.
    Kinematic,
};

/// How a body is made. The mass does not follow the colliders' area: the game's impulses are
/// tuned for bodies of about unit mass whatever their size.
struct BodyDef {
    BodyType2D type = BodyType2D::Dynamic;
    float mass = 1.0f;
    float gravityScale = 1.0f;
    /// Velocity lost per second: v becomes v / (1 + drag × step) each step.
    float linearDrag = 0.0f;
    float angularDrag = 0.05f;
    bool freezeRotation = false;
    /// A body at rest for half a second sleeps (costs nothing) until something wakes it.
    bool allowSleep = true;
    /// Asleep from the end of its first step, when the contacts it was placed into have begun:
    /// for bodies laid out at rest in numbers, which would otherwise stay awake half a second.
    bool startAsleep = false;
    /// Swept collision against static colliders, for small fast bodies.
    bool continuous = false;
    glm::vec2 velocity{0.0f};
    /// Degrees per second, counter-clockwise.
    float angularVelocity = 0.0f;
    /// A particle: moved by its velocity, impulses, gravity and drag in the engine's own packed
    /// arrays, outside the physics library's broadphase and islands. Nothing pushes it and it
    /// pushes nothing, it never sleeps, and it meets no other particle: its colliders report
    /// trigger contacts with the other colliders its layer may touch, and queries find them.
    /// For sprays of hundreds of short-lived bodies. Read when the body enters the world.
    bool particle = false;
};

class Rigidbody2D : public Component {
  public:
    explicit Rigidbody2D(BodyDef def = {}) : def_(def) {}
    ~Rigidbody2D() override;

    void OnEnable() override;
    void OnDisable() override;

    /// World position of the body, as of the last step or sync.
    glm::vec2 position() const;
    /// Moves the object (and so the body) to a world point, keeping its z.
    void SetPosition(glm::vec2 position);

    glm::vec2 velocity() const;
    void SetVelocity(glm::vec2 velocity);
    /// Degrees per second.
    float angularVelocity() const;
    void SetAngularVelocity(float degreesPerSecond);
    /// An instant change of momentum (velocity += impulse / mass) at the centre of mass.
    /// Kinematic bodies ignore it.
    void AddImpulse(glm::vec2 impulse);

    BodyType2D bodyType() const { return def_.type; }
    /// Switching keeps the velocity. Contacts that touch before and after the switch do not
    /// begin again.
    void SetBodyType(BodyType2D type);
    bool isKinematic() const { return def_.type == BodyType2D::Kinematic; }
    void SetKinematic(bool kinematic) {
        SetBodyType(kinematic ? BodyType2D::Kinematic : BodyType2D::Dynamic);
    }

    float mass() const { return def_.mass; }
    /// Refused unless positive and finite.
    void SetMass(float mass);
    float gravityScale() const { return def_.gravityScale; }
    void SetGravityScale(float scale);
    float linearDrag() const { return def_.linearDrag; }
    /// Refused unless non-negative and finite.
    void SetLinearDrag(float drag);
    bool freezeRotation() const { return def_.freezeRotation; }
    void SetFreezeRotation(bool freeze);

    /// A particle never sleeps: it is never sleeping and Sleep does nothing.
    bool IsSleeping() const;
    void Sleep();
    void WakeUp();

    /// True while the body is in the world (enabled, on an active object).
    bool simulated() const { return link_.body != nullptr || particle_ >= 0; }
    /// True while the body is in the world as a particle.
    bool isParticle() const { return particle_ >= 0; }
    /// The colliders that are part of this body now.
    /// In the pool of the frame that attached them: a burst's bodies reuse the last ones' lists.
    using ColliderList = std::vector<Collider2D*, PoolAllocator<Collider2D*>>;
    const ColliderList& attachedColliders() const { return colliders_; }

  private:
    friend class PhysicsWorld;
    friend class ParticlePipeline;

    /// Refuses (with one debug-log line naming what) a value that is not finite. Inline: every
    /// impulse and velocity of every particle passes here.
    bool Finite(glm::vec2 v, const char* what) const {
        return (std::isfinite(v.x) && std::isfinite(v.y)) || Refuse(what);
    }
    bool Finite(float v, const char* what) const { return std::isfinite(v) || Refuse(what); }
    bool Refuse(const char* what) const;

    BodyDef def_;
    PhysicsBody link_;
    PhysicsWorld* world_ = nullptr;  // set while registered
    ColliderList colliders_;
    int particle_ = -1;  // the slot in the world's particles, while simulated as one
};
