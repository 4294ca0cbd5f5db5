// The base of the 2D colliders: the shape of an object for trigger contacts, collisions and
// queries. A collider joins the nearest rigid body up its hierarchy (placed where its object
// sits on that body's object), or a static body of its own when nothing above it simulates it.
#pragma once

#include <cstdint>
#include <glm/glm.hpp>
#include <vector>

#include "platform/physics/ColliderGeometry.h"
#include "platform/physics/PhysicsBody.h"
#include "platform/scene/Component.h"

class b2Fixture;
class PhysicsWorld;
class Rigidbody2D;

/// How a collider is made; each shape reads its own fields. Sizes are in the object's local
/// units: the object's world scale scales them.
struct ColliderDef {
    /// Centre of the shape in the object's local space.
    glm::vec2 offset{0.0f};
    /// A trigger reports contacts (OnTriggerEnter2D) and never pushes anything.
    bool isTrigger = false;
    /// CircleCollider2D. A scaled circle takes the larger of the x and y scales.
    float radius = 0.5f;
    /// BoxCollider2D: full width and height.
    glm::vec2 size{1.0f, 1.0f};
    /// PolygonCollider2D: 3 to 8 corners; a concave outline collides as its convex hull.
    std::vector<glm::vec2> points{};
    float friction = 0.4f;
    float bounciness = 0.0f;
};

class Collider2D : public Component {
  public:
    ~Collider2D() override;

    void OnEnable() override;
    void OnDisable() override;

    bool isTrigger() const { return def_.isTrigger; }
    void SetTrigger(bool isTrigger);
    glm::vec2 offset() const { return def_.offset; }
    /// A non-finite offset is refused with one debug-log line.
    void SetOffset(glm::vec2 offset);
    float friction() const { return def_.friction; }
    float bounciness() const { return def_.bounciness; }

    /// The rigid body this collider is part of, or nullptr when it is static.
    Rigidbody2D* attachedRigidbody() const { return attached_; }
    /// True while the collider takes part in contacts and queries (enabled, on an active
    /// object, with a shape that could be built).
    bool simulated() const { return fixture_ != nullptr || particleShape_; }
    /// Creation order of colliders; queries return their results in this order.
    uint64_t serial() const { return serial_; }

  protected:
    explicit Collider2D(ColliderDef def);
    /// Call after a shape field of def_ changed: the shape is rebuilt in place.
    void ShapeChanged();
    /// The shape placed on its body by `pose`. False when it cannot be built (too small, or
    /// points that enclose no area): the collider then has no shape until it changes.
    virtual bool Describe(const ColliderGeometry::Pose& pose, ColliderGeometry& out) const = 0;

    ColliderDef def_;

  private:
    friend class PhysicsWorld;
    friend class ParticlePipeline;

    // The library's sensor flag: set for a trigger, and for every shape of a kinematic body,
    // which nothing may push.
    bool Senses() const;

    PhysicsWorld* world_ = nullptr;  // set while registered (enabled and active)
    b2Fixture* fixture_ = nullptr;
    Rigidbody2D* attached_ = nullptr;
    PhysicsBody ownBody_;         // the static body, when not attached to a rigid body
    ColliderGeometry geometry_;   // as built, in the body's space
    uint32_t chainVersions_ = 0;  // versions between this object and its body's object
    uint64_t serial_;
    bool refusedShape_ = false;   // the refusal is logged once, not every sync
    bool particleShape_ = false;  // built on a particle body: in geometry_, with no fixture
};
