// A box collider: particles, hit boxes, lethal borders.
#pragma once

#include "platform/physics/Collider2D.h"

class BoxCollider2D : public Collider2D {
  public:
    /// Reads def.size and def.offset. A side thinner than ColliderGeometry::kMinEdge (after
    /// scaling) collides as that thin, so a box shrunk to nothing still has a shape.
    explicit BoxCollider2D(ColliderDef def = {}) : Collider2D(std::move(def)) {}

    glm::vec2 size() const { return def_.size; }
    /// Negative or non-finite sizes are refused with one debug-log line.
    void SetSize(glm::vec2 size);

  protected:
    bool Describe(const ColliderGeometry::Pose& pose, ColliderGeometry& out) const override;
};
