// The engine's side of one physics-library body: the scene object it follows and what was last
// exchanged with it, so syncing a frame's transforms skips everything that did not move.
#pragma once

#include <cstdint>
#include <glm/glm.hpp>
#include <vector>

#include "platform/scene/Transform.h"

class b2Body;
class Collider2D;
class GameObject;
class Rigidbody2D;

struct PhysicsBody final : Transform::Watch {
    b2Body* body = nullptr;
    GameObject* object = nullptr;
    /// The component that owns the body: a rigid body, or a collider with a static body of its
    /// own (nothing up its hierarchy simulates it).
    Rigidbody2D* rigidbody = nullptr;
    Collider2D* staticCollider = nullptr;

    // The object's state as last pushed to or read from the body. A parent moving does not
    // bump a child's version, so objects below a parent also keep the sum of their ancestors'.
    uint32_t version = 0;
    uint32_t ancestorVersions = 0;
    glm::vec2 position{0.0f};
    float angle = 0.0f;  // radians
    glm::vec2 scale{1.0f};

    // Set while registered: where a change of the object's transform is noted, once until
    // the next sync, and the order of registration, which syncs keep.
    std::vector<PhysicsBody*>* moved = nullptr;
    uint64_t order = 0;
    bool noted = false;
    // While the world writes the body's place to the transform: not a move to push back.
    bool writing = false;

    void TransformChanged() override {
        if (writing || noted || !moved) return;
        noted = true;
        moved->push_back(this);
    }
};
