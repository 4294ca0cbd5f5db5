#include "platform/physics/BoxCollider2D.h"

#include <algorithm>
#include <cmath>

#include "platform/core/StableMath.h"
#include "platform/device/DebugLog.h"

void BoxCollider2D::SetSize(glm::vec2 size) {
    if (!std::isfinite(size.x) || !std::isfinite(size.y) || size.x < 0.0f || size.y < 0.0f) {
        Debug::Log("BoxCollider2D: refused size on '" + gameObject().name() + "'");
        return;
    }
    def_.size = size;
    ShapeChanged();
}

bool BoxCollider2D::Describe(const ColliderGeometry::Pose& pose, ColliderGeometry& out) const {
    // Built from the scaled half extents about the scaled centre, so a mirrored (negative)
    // scale still gives a box with its corners in order.
    const float minHalf = ColliderGeometry::kMinEdge * 0.5f * 1.01f;
    const glm::vec2 half = glm::max(glm::abs(def_.size * pose.scale) * 0.5f, glm::vec2(minHalf));
    const glm::vec2 centre = pose.Apply(def_.offset);
    const float c = StableMath::Cos(pose.angle), s = StableMath::Sin(pose.angle);
    const glm::vec2 ax(c * half.x, s * half.x), ay(-s * half.y, c * half.y);
    const glm::vec2 corners[4] = {centre - ax - ay, centre + ax - ay, centre + ax + ay,
                                  centre - ax + ay};
    return out.SetConvexHull(corners, 4);
}
