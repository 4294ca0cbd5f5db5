/*
 * Measures outlines with plain arithmetic on one point; the symmetric ones first fold it into a
 * single part, so one edge or arc is left to measure.
 */
#include "art/ShapeMath.h"

#include <algorithm>
#include <cmath>

float ShapeMath::Triangle(glm::vec2 p, float r) {
    const float k = std::sqrt(3.0f);
    p.x = std::abs(p.x) - r;
    p.y = p.y + r / k;
    // Mirrors points nearer the slanted side onto the base, leaving one side to measure.
    if (p.x + k * p.y > 0.0f) p = glm::vec2(p.x - k * p.y, -k * p.x - p.y) / 2.0f;
    p.x -= std::clamp(p.x, -2.0f * r, 0.0f);
    return -glm::length(p) * (p.y < 0.0f ? -1.0f : 1.0f);
}

float ShapeMath::Hexagon(glm::vec2 p, float r) {
    const glm::vec3 k(-0.866025404f, 0.5f, 0.577350269f);
    p = glm::abs(p);
    // The minimum with 0 folds only points beyond the slanted mirror line.
    p -= 2.0f * std::min(glm::dot(glm::vec2(k.x, k.y), p), 0.0f) * glm::vec2(k.x, k.y);
    p -= glm::vec2(std::clamp(p.x, -k.z * r, k.z * r), r);
    return glm::length(p) * (p.y < 0.0f ? -1.0f : 1.0f);
}

float ShapeMath::Star(glm::vec2 p, float r, float rf) {
    const glm::vec2 k1(0.809016994375f, -0.587785252292f);
    const glm::vec2 k2(-k1.x, k1.y);
    p.x = std::abs(p.x);
    // Two mirrorings bring all five tips onto the upright one.
    p -= 2.0f * std::max(glm::dot(k1, p), 0.0f) * k1;
    p -= 2.0f * std::max(glm::dot(k2, p), 0.0f) * k2;
    p.x = std::abs(p.x);
    p.y -= r;
    const glm::vec2 ba = rf * glm::vec2(-k1.y, k1.x) - glm::vec2(0.0f, 1.0f);
    const float h = std::clamp(glm::dot(p, ba) / glm::dot(ba, ba), 0.0f, r);
    return glm::length(p - ba * h) * (p.y * ba.x - p.x * ba.y < 0.0f ? -1.0f : 1.0f);
}

float ShapeMath::Heart(glm::vec2 p) {
    p.x = std::abs(p.x);
    auto dot2 = [](glm::vec2 v) { return glm::dot(v, v); };
    // Past this line the nearest outline is the lobe, an arc of radius 0.354 round (0.25, 0.75).
    if (p.y + p.x > 1.0f)
        return std::sqrt(dot2(p - glm::vec2(0.25f, 0.75f))) - std::sqrt(2.0f) / 4.0f;
    return std::sqrt(std::min(dot2(p - glm::vec2(0.0f, 1.0f)),
                              dot2(p - 0.5f * std::max(p.x + p.y, 0.0f)))) *
           (p.x - p.y < 0.0f ? -1.0f : 1.0f);
}

float ShapeMath::Capsule(glm::vec2 p, glm::vec2 a, glm::vec2 b, float r) {
    const glm::vec2 pa = p - a, ba = b - a;
    // Clamping gives the round ends; a and b must differ, as their squared distance divides.
    const float h = std::clamp(glm::dot(pa, ba) / glm::dot(ba, ba), 0.0f, 1.0f);
    return glm::length(pa - ba * h) - r;
}
