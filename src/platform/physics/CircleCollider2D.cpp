/*
 * Validates a new radius before storing it, and describes the circle as scaled and placed on its
 * body.
 */
#include "platform/physics/CircleCollider2D.h"

#include <algorithm>
#include <cmath>

#include "platform/device/DebugLog.h"

void CircleCollider2D::SetRadius(float radius) {
    if (!std::isfinite(radius) || radius < 0.0f) {
        Debug::Log("CircleCollider2D: refused radius " + std::to_string(radius) + " on '" +
                   gameObject().name() + "'");
        return;
    }
    def_.radius = radius;
    ShapeChanged();
}

bool CircleCollider2D::Describe(const ColliderGeometry::Pose& pose, ColliderGeometry& out) const {
    // The absolute values keep a mirrored scale from giving a negative radius: 0.5 at scale (2,
    // -3) gives 1.5.
    const float r = def_.radius * std::max(std::abs(pose.scale.x), std::abs(pose.scale.y));
    if (!std::isfinite(r) || r < 0.0f) return false;
    out = ColliderGeometry::Circle(pose.Apply(def_.offset), r);
    return std::isfinite(out.centre.x) && std::isfinite(out.centre.y);
}
