#include "platform/render/ShapeRaster.h"

#include <algorithm>
#include <cmath>
#include <cstring>
#include <glm/glm.hpp>

// The distance functions are the classic exact 2D ones (circle, box, equilateral triangle,
// hexagon, five-point star, heart), written out for glm.

namespace {

float Box(glm::vec2 p, glm::vec2 half) {
    const glm::vec2 q = glm::abs(p) - half;
    return glm::length(glm::max(q, glm::vec2(0.0f))) + std::min(std::max(q.x, q.y), 0.0f);
}

float Triangle(glm::vec2 p, float r) {
    const float k = std::sqrt(3.0f);
    p.x = std::abs(p.x) - r;
    p.y = p.y + r / k;
    if (p.x + k * p.y > 0.0f) p = glm::vec2(p.x - k * p.y, -k * p.x - p.y) / 2.0f;
    p.x -= std::clamp(p.x, -2.0f * r, 0.0f);
    return -glm::length(p) * (p.y < 0.0f ? -1.0f : 1.0f);
}

float Hexagon(glm::vec2 p, float r) {
    const glm::vec3 k(-0.866025404f, 0.5f, 0.577350269f);
    p = glm::abs(p);
    p -= 2.0f * std::min(glm::dot(glm::vec2(k.x, k.y), p), 0.0f) * glm::vec2(k.x, k.y);
    p -= glm::vec2(std::clamp(p.x, -k.z * r, k.z * r), r);
    return glm::length(p) * (p.y < 0.0f ? -1.0f : 1.0f);
}

float Star(glm::vec2 p, float r, float rf) {
    const glm::vec2 k1(0.809016994375f, -0.587785252292f);
    const glm::vec2 k2(-k1.x, k1.y);
    p.x = std::abs(p.x);
    p -= 2.0f * std::max(glm::dot(k1, p), 0.0f) * k1;
    p -= 2.0f * std::max(glm::dot(k2, p), 0.0f) * k2;
    p.x = std::abs(p.x);
    p.y -= r;
    const glm::vec2 ba = rf * glm::vec2(-k1.y, k1.x) - glm::vec2(0.0f, 1.0f);
    const float h = std::clamp(glm::dot(p, ba) / glm::dot(ba, ba), 0.0f, r);
    return glm::length(p - ba * h) * (p.y * ba.x - p.x * ba.y < 0.0f ? -1.0f : 1.0f);
}

float Heart(glm::vec2 p) {
    p.x = std::abs(p.x);
    auto dot2 = [](glm::vec2 v) { return glm::dot(v, v); };
    if (p.y + p.x > 1.0f)
        return std::sqrt(dot2(p - glm::vec2(0.25f, 0.75f))) - std::sqrt(2.0f) / 4.0f;
    return std::sqrt(std::min(dot2(p - glm::vec2(0.0f, 1.0f)),
                              dot2(p - 0.5f * std::max(p.x + p.y, 0.0f)))) *
           (p.x - p.y < 0.0f ? -1.0f : 1.0f);
}

float Capsule(glm::vec2 p, glm::vec2 a, glm::vec2 b, float r) {
    const glm::vec2 pa = p - a, ba = b - a;
    const float h = std::clamp(glm::dot(pa, ba) / glm::dot(ba, ba), 0.0f, 1.0f);
    return glm::length(pa - ba * h) - r;
}

// Lighting baked into the white: a soft light from the upper left, so a tinted orb reads as a
// ball rather than a disc, and a gentle top-to-bottom fall for flat shapes.
float Shade(SpriteShape shape, glm::vec2 p) {
    switch (shape) {
        case SpriteShape::Circle: {
            const float d =
                std::clamp(glm::length(p - glm::vec2(-0.35f, 0.4f)) / 1.45f, 0.0f, 1.0f);
            return 1.0f - 0.34f * std::pow(d, 1.6f);
        }
        case SpriteShape::Glow:
        case SpriteShape::Ring:
        case SpriteShape::Texture:
            return 1.0f;
        default:
            return 1.0f - 0.16f * (1.0f - p.y) * 0.5f;
    }
}

}  // namespace

float ShapeRaster::Distance(SpriteShape shape, float px, float py, float margin) {
    const glm::vec2 p(px, py);
    const float r = 1.0f - margin;
    switch (shape) {
        case SpriteShape::Circle:
            return glm::length(p) - r;
        case SpriteShape::Square:
            return Box(p, glm::vec2(r));
        case SpriteShape::RoundedSquare: {
            const float round = 0.35f;
            return Box(p, glm::vec2(r - round)) - round;
        }
        case SpriteShape::Triangle:
            // Equilateral, centred on its centroid so it spins in place; its corners touch the
            // circle the box holds.
            return Triangle(p, r * std::sqrt(3.0f) / 2.0f);
        case SpriteShape::Diamond:
            return (std::abs(p.x) + std::abs(p.y) - r) * 0.70710678f;
        case SpriteShape::Hexagon:
            return Hexagon(glm::vec2(p.y, p.x), r * 0.866025404f);
        case SpriteShape::Star:
            return Star(p + glm::vec2(0.0f, 0.08f), r, 0.42f);
        case SpriteShape::Heart: {
            const float s = 0.62f / r;
            return Heart(p * s + glm::vec2(0.0f, 0.55f)) / s;
        }
        case SpriteShape::Ring: {
            const float centre = r - 0.13f;
            return std::abs(glm::length(p) - centre) - 0.13f;
        }
        case SpriteShape::Glow:
            return glm::length(p) - 1.0f;
        case SpriteShape::Missile: {
            // A rocket pointing up: a round-nosed body over a swept pair of fins.
            const float body = Capsule(p, {0.0f, -0.45f}, {0.0f, 0.5f}, 0.24f * r);
            const float fins = Triangle(p - glm::vec2(0.0f, -0.5f), 0.42f * r);
            return std::min(body, fins);
        }
        case SpriteShape::Texture:
            return 1.0f;
    }
    return 1.0f;
}

uint32_t ShapeRaster::Pack(uint8_t r, uint8_t g, uint8_t b, uint8_t a) {
    const uint8_t bytes[4] = {r, g, b, a};
    uint32_t pixel = 0;
    std::memcpy(&pixel, bytes, sizeof pixel);
    return pixel;
}

void ShapeRaster::Unpack(uint32_t pixel, uint8_t& r, uint8_t& g, uint8_t& b, uint8_t& a) {
    uint8_t bytes[4];
    std::memcpy(bytes, &pixel, sizeof pixel);
    r = bytes[0];
    g = bytes[1];
    b = bytes[2];
    a = bytes[3];
}

SpriteTexture ShapeRaster::Rasterise(SpriteShape shape, int size) {
    SpriteTexture out;
    if (shape == SpriteShape::Texture) return out;
    size = std::max(size, 4);
    out.width = out.height = size;
    out.pixels.resize(static_cast<size_t>(size) * static_cast<size_t>(size));
    const float unitsPerPixel = 2.0f / static_cast<float>(size);
    const float margin = 1.5f * unitsPerPixel;
    for (int row = 0; row < size; ++row) {
        const float y = 1.0f - (static_cast<float>(row) + 0.5f) * unitsPerPixel;
        for (int col = 0; col < size; ++col) {
            const float x = (static_cast<float>(col) + 0.5f) * unitsPerPixel - 1.0f;
            float alpha;
            if (shape == SpriteShape::Glow) {
                const float d = std::clamp(1.0f - std::sqrt(x * x + y * y), 0.0f, 1.0f);
                alpha = d * d * (3.0f - 2.0f * d) * d;
            } else {
                const float d = Distance(shape, x, y, margin) / unitsPerPixel;
                alpha = std::clamp(0.5f - d, 0.0f, 1.0f);
                if (shape == SpriteShape::Ring) {
                    // A faint haze inside the ring: the pull of a black hole reads at a glance.
                    const float r = std::sqrt(x * x + y * y) / (1.0f - margin - 0.26f);
                    if (r < 1.0f) alpha = std::max(alpha, 0.22f * r * r);
                }
            }
            const float shade = Shade(shape, {x, y});
            const auto v =
                static_cast<uint8_t>(std::lround(255.0f * std::clamp(shade, 0.0f, 1.0f)));
            const auto a = static_cast<uint8_t>(std::lround(255.0f * alpha));
            out.pixels[static_cast<size_t>(row * size + col)] = Pack(v, v, v, a);
        }
    }
    return out;
}

SpriteTexture ShapeRaster::Beam(int width, int height) {
    SpriteTexture out;
    out.width = std::max(width, 1);
    out.height = std::max(height, 4);
    out.pixels.resize(static_cast<size_t>(out.width) * static_cast<size_t>(out.height));
    for (int row = 0; row < out.height; ++row) {
        const float y =
            ((static_cast<float>(row) + 0.5f) / static_cast<float>(out.height)) * 2.0f - 1.0f;
        // Opaque core over the middle two thirds, then a smooth fall to the edges.
        const float t = std::clamp((1.0f - std::abs(y)) / 0.34f, 0.0f, 1.0f);
        const auto a = static_cast<uint8_t>(std::lround(255.0f * t * t * (3.0f - 2.0f * t)));
        for (int col = 0; col < out.width; ++col)
            out.pixels[static_cast<size_t>(row * out.width + col)] = Pack(255, 255, 255, a);
    }
    return out;
}

int ShapeRaster::LevelFor(float pixels) {
    for (int level : kLevels)
        if (static_cast<float>(level) >= pixels) return level;
    return kLevels[std::size(kLevels) - 1];
}
