/*
 * Turns a list of local corners into the convex hull of a posed collider, and reports a shape
 * change when the list is replaced.
 */
#include "platform/physics/PolygonCollider2D.h"

#include <array>

void PolygonCollider2D::SetPoints(std::vector<glm::vec2> points) {
    def_.points = std::move(points);
    ShapeChanged();
}

bool PolygonCollider2D::Describe(const ColliderGeometry::Pose& pose, ColliderGeometry& out) const {
    const size_t n = def_.points.size();
    if (n < 3 || n > static_cast<size_t>(ColliderGeometry::kMaxVertices)) return false;
    std::array<glm::vec2, ColliderGeometry::kMaxVertices> placed{};
    // The offset is local, so the pose acts on it too.
    for (size_t i = 0; i < n; ++i) placed[i] = pose.Apply(def_.offset + def_.points[i]);
    return out.SetConvexHull(placed.data(), static_cast<int>(n));
}
