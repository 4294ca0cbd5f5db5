// A circle collider: the orbs, the ball.
#pragma once

#include "platform/physics/Collider2D.h"

class CircleCollider2D : public Collider2D {
  public:
    /// Reads def.radius and def.offset.
    explicit CircleCollider2D(ColliderDef def = {}) : Collider2D(std::move(def)) {}

    float radius() const { return def_.radius; }
    /// Negative or non-finite radii are refused with one debug-log line.
    void SetRadius(float radius);

  protected:
    bool Describe(const ColliderGeometry::Pose& pose, ColliderGeometry& out) const override;
};
