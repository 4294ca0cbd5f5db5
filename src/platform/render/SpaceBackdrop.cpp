#include "platform/render/SpaceBackdrop.h"

#include <algorithm>
#include <cmath>
#include <cstdint>

#include "platform/core/Hash.h"
#include "platform/render/ShapeRaster.h"

namespace {

struct Nebula {
    glm::vec2 centre;  // in screen heights, from the top left
    glm::vec2 radius;  // in screen heights
    glm::vec3 colour;  // light added at the centre
};

// Fixed, so every frame and every run shows the same sky.
constexpr Nebula kNebulae[] = {
    {{0.15f, 0.22f}, {0.42f, 0.30f}, {0.085f, 0.025f, 0.16f}},
    {{0.45f, 0.72f}, {0.50f, 0.34f}, {0.010f, 0.070f, 0.120f}},
    {{0.62f, 0.05f}, {0.28f, 0.22f}, {0.100f, 0.020f, 0.075f}},
};

}  // namespace

SpriteTexture SpaceBackdrop::Paint(int width, int height, glm::vec4 top, glm::vec4 bottom) {
    SpriteTexture out;
    out.width = std::max(width, 1);
    out.height = std::max(height, 1);
    out.pixels.resize(static_cast<size_t>(out.width) * static_cast<size_t>(out.height));
    const auto h = static_cast<float>(out.height);
    for (int y = 0; y < out.height; ++y) {
        const float v = (static_cast<float>(y) + 0.5f) / h;
        const glm::vec3 base = glm::mix(glm::vec3(top), glm::vec3(bottom), v);
        for (int x = 0; x < out.width; ++x) {
            const glm::vec2 p((static_cast<float>(x) + 0.5f) / h, v);
            glm::vec3 c = base;
            for (const Nebula& n : kNebulae) {
                const glm::vec2 d = (p - n.centre) / n.radius;
                c += n.colour * std::exp(-2.2f * glm::dot(d, d));
            }
            // Half a step of noise either way breaks the gradient's bands.
            const uint32_t hash = HashU32(static_cast<uint32_t>(y * out.width + x));
            const float dither = (static_cast<float>(hash & 0xffu) / 255.0f - 0.5f) / 255.0f;
            auto byte = [&](float f) {
                return static_cast<uint8_t>(
                    std::lround(std::clamp(f + dither, 0.0f, 1.0f) * 255.0f));
            };
            out.pixels[static_cast<size_t>(y * out.width + x)] =
                ShapeRaster::Pack(byte(c.r), byte(c.g), byte(c.b), 255);
        }
    }
    return out;
}
