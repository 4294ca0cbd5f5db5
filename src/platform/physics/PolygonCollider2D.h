// A convex polygon collider: triangles and other authored outlines.
#pragma once

#include "platform/physics/Collider2D.h"

class PolygonCollider2D : public Collider2D {
  public:
    /// Reads def.points (3 to 8 corners in local space) and def.offset. Points that enclose no
    /// area leave the collider without a shape, with one debug-log line.
    explicit PolygonCollider2D(ColliderDef def = {}) : Collider2D(std::move(def)) {}

    const std::vector<glm::vec2>& points() const { return def_.points; }
    void SetPoints(std::vector<glm::vec2> points);

  protected:
    bool Describe(const ColliderGeometry::Pose& pose, ColliderGeometry& out) const override;
};
