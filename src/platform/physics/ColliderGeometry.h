// A collider's shape placed in the space of the body it is attached to: a circle or a convex
// polygon, with the mass figures the body's mass distribution is built from.
#pragma once

#include <array>
#include <glm/glm.hpp>

struct ColliderGeometry {
    /// The most corners a polygon may have (the physics library's own limit).
    static constexpr int kMaxVertices = 8;

    /// Where a collider's local shape sits on its body: scaled, then rotated, then moved.
    struct Pose {
        glm::vec2 position{0.0f};
        float angle = 0.0f;  // radians, counter-clockwise
        glm::vec2 scale{1.0f};
        glm::vec2 Apply(glm::vec2 local) const;
    };

    enum class Kind : unsigned char { Circle, Polygon };

    Kind kind = Kind::Circle;
    glm::vec2 centre{0.0f};                          // circle
    float radius = 0.0f;                             // circle
    std::array<glm::vec2, kMaxVertices> vertices{};  // polygon, counter-clockwise, convex
    int count = 0;

    static ColliderGeometry Circle(glm::vec2 centre, float radius);
    /// The convex hull of `points`, counter-clockwise. False (and the geometry unchanged) when
    /// a point is not finite, or the hull has fewer than 3 corners or a corner closer than
    /// kMinEdge to the next one, or more than kMaxVertices corners.
    bool SetConvexHull(const glm::vec2* points, int n);

    /// Shortest polygon edge the physics library can take safely.
    static constexpr float kMinEdge = 0.001f;

    /// Mass figures at density 1.
    float Area() const;
    glm::vec2 Centroid() const;
    /// Rotational inertia about the centroid, at density 1.
    float InertiaAboutCentroid() const;
};
