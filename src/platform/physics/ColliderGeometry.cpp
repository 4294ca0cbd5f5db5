/*
 * Turns outlines into circles or convex counter-clockwise polygons in a body's space, and derives
 * area, centroid and inertia from them. A hull is worked out in double on local arrays and stored
 * only once each check has passed, so a refused outline changes nothing. The mass figures rely on
 * the counter-clockwise order for their positive sign.
 */
#include "platform/physics/ColliderGeometry.h"

#include <algorithm>
#include <cmath>

#include "platform/core/StableMath.h"

namespace {
constexpr float kPi = 3.14159265358979f;

// Twice the signed area of triangle o, a, b, positive for a left turn at a: (0,0), (1,0), (1,1)
// gives 1 * 1 - 0 * 1 = 1.
double Cross(glm::dvec2 o, glm::dvec2 a, glm::dvec2 b) {
    return (a.x - o.x) * (b.y - o.y) - (a.y - o.y) * (b.x - o.x);
}
}  // namespace

glm::vec2 ColliderGeometry::Pose::Apply(glm::vec2 local) const {
    const glm::vec2 s = local * scale;
    const float c = StableMath::Cos(angle), n = StableMath::Sin(angle);
    return position + glm::vec2(c * s.x - n * s.y, n * s.x + c * s.y);
}

ColliderGeometry ColliderGeometry::Circle(glm::vec2 centre, float radius) {
    ColliderGeometry g;
    g.kind = Kind::Circle;
    g.centre = centre;
    g.radius = radius;
    return g;
}

bool ColliderGeometry::SetConvexHull(const glm::vec2* points, int n) {
    // The two passes below push at most 2n - 1 points, 127 for n = 64, which fits the 128 of hull.
    if (n < 3 || n > 64) return false;
    std::array<glm::dvec2, 64> p{};
    for (int i = 0; i < n; ++i) {
        // A NaN would break the strict ordering that std::sort depends on.
        if (!std::isfinite(points[i].x) || !std::isfinite(points[i].y)) return false;
        p[static_cast<size_t>(i)] = glm::dvec2(points[i]);
    }
    std::sort(p.begin(), p.begin() + n,
              [](glm::dvec2 a, glm::dvec2 b) { return a.x < b.x || (a.x == b.x && a.y < b.y); });
    // Monotone chain; collinear points are dropped, so every corner turns left.
    std::array<glm::dvec2, 128> hull{};
    int k = 0;
    for (int i = 0; i < n; ++i) {
        while (k >= 2 && Cross(hull[static_cast<size_t>(k - 2)], hull[static_cast<size_t>(k - 1)],
                               p[static_cast<size_t>(i)]) <= 0.0)
            --k;
        hull[static_cast<size_t>(k++)] = p[static_cast<size_t>(i)];
    }
    // The way back builds the upper chain; lower stops it from popping any point of the finished
    // lower chain.
    for (int i = n - 2, lower = k + 1; i >= 0; --i) {
        while (k >= lower &&
               Cross(hull[static_cast<size_t>(k - 2)], hull[static_cast<size_t>(k - 1)],
                     p[static_cast<size_t>(i)]) <= 0.0)
            --k;
        hull[static_cast<size_t>(k++)] = p[static_cast<size_t>(i)];
    }
    // A square ends with k = 5, so 4 corners; points all on one line end with k = 3, so 2 corners,
    // and are refused.
    const int corners = k - 1;  // the last point repeats the first
    if (corners < 3 || corners > kMaxVertices) return false;
    for (int i = 0; i < corners; ++i) {
        glm::dvec2 e = hull[static_cast<size_t>((i + 1) % corners)] - hull[static_cast<size_t>(i)];
        if (glm::length(e) < static_cast<double>(kMinEdge)) return false;
    }
    kind = Kind::Polygon;
    count = corners;
    for (int i = 0; i < corners; ++i)
        vertices[static_cast<size_t>(i)] = glm::vec2(hull[static_cast<size_t>(i)]);
    return true;
}

float ColliderGeometry::Area() const {
    if (kind == Kind::Circle) return kPi * radius * radius;
    double twice = 0.0;
    for (int i = 0; i < count; ++i) {
        glm::dvec2 a = vertices[static_cast<size_t>(i)],
                   b = vertices[static_cast<size_t>((i + 1) % count)];
        twice += a.x * b.y - a.y * b.x;
    }
    return static_cast<float>(0.5 * twice);
}

glm::vec2 ColliderGeometry::Centroid() const {
    if (kind == Kind::Circle) return centre;
    // Triangle fan about the first corner, in double: small shapes far from the body's origin
    // would lose their area to rounding in float.
    const glm::dvec2 o = vertices[0];
    glm::dvec2 sum(0.0);
    double area = 0.0;
    for (int i = 1; i + 1 < count; ++i) {
        glm::dvec2 a = glm::dvec2(vertices[static_cast<size_t>(i)]) - o;
        glm::dvec2 b = glm::dvec2(vertices[static_cast<size_t>(i + 1)]) - o;
        double t = 0.5 * (a.x * b.y - a.y * b.x);
        area += t;
        sum += t * (a + b) / 3.0;
    }
    // With no area there is nothing to divide by, so the first corner stands in.
    return area > 0.0 ? glm::vec2(o + sum / area) : glm::vec2(o);
}

float ColliderGeometry::InertiaAboutCentroid() const {
    if (kind == Kind::Circle) return 0.5f * Area() * radius * radius;
    const glm::dvec2 c = Centroid();
    double inertia = 0.0;
    for (int i = 0; i < count; ++i) {
        glm::dvec2 a = glm::dvec2(vertices[static_cast<size_t>(i)]) - c;
        glm::dvec2 b = glm::dvec2(vertices[static_cast<size_t>((i + 1) % count)]) - c;
        double cross = a.x * b.y - a.y * b.x;
        // Each edge adds the inertia of its triangle with the centroid; a unit square sums four
        // times 1/24, which is 1/6.
        inertia += cross * (glm::dot(a, a) + glm::dot(a, b) + glm::dot(b, b)) / 12.0;
    }
    return static_cast<float>(inertia);
}
