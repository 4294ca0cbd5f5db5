#include "art/SpaceBackdrop.h"

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <cstring>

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

// Gives a repeatable value in [0, 1). Only 24 hash bits are used because a float holds them
// exactly, so the result can't round up to 1. A different salt gives the same star an independent
// property.
float Unit(uint32_t seed, uint32_t salt) {
    return static_cast<float>(HashU32(seed * 0x9E3779B9u + salt) & 0xffffffu) / 16777216.0f;
}

// fmod keeps the sign of v, so negative results are moved up one period: Wrap(-30, 100) gives 70.
float Wrap(float v, float period) {
    const float r = std::fmod(v, period);
    return r < 0.0f ? r + period : r;
}

}  // namespace

glm::vec4 SpaceBackdrop::floor() const { return {glm::vec3(background_) * kFloorLight, 1.0f}; }

// Mixes in the exact bits of red, green and blue. Alpha stays out because Paint ignores it;
// anything new that Paint reads from the object belongs in here too.
uint64_t SpaceBackdrop::paintKey() const {
    uint64_t key = 1469598103934665603ull;
    for (int c = 0; c < 3; ++c) {
        uint32_t bits = 0;
        std::memcpy(&bits, &background_[c], sizeof bits);
        key = (key ^ bits) * 1099511628211ull;
    }
    return key;
}

SpriteTexture SpaceBackdrop::Paint(int width, int height) const {
    SpriteTexture out;
    // At least one pixel each way, so the division by height below is never by zero.
    out.width = std::max(width, 1);
    out.height = std::max(height, 1);
    out.pixels.resize(static_cast<size_t>(out.width) * static_cast<size_t>(out.height));
    const glm::vec3 top(background_), bottom(floor());
    const auto h = static_cast<float>(out.height);
    for (int y = 0; y < out.height; ++y) {
        const float v = (static_cast<float>(y) + 0.5f) / h;
        const glm::vec3 base = glm::mix(top, bottom, v);
        for (int x = 0; x < out.width; ++x) {
            // x is divided by the height too, so nebulae keep their shape on any screen: on a 2:1
            // screen x runs to 2.
            const glm::vec2 p((static_cast<float>(x) + 0.5f) / h, v);
            glm::vec3 c = base;
            for (const Nebula& n : kNebulae) {
                const glm::vec2 d = (p - n.centre) / n.radius;
                c += n.colour * std::exp(-2.2f * glm::dot(d, d));
            }
            // Half a step of noise either way breaks the gradient's bands.
            const uint32_t hash = HashU32(static_cast<uint32_t>(y * out.width + x));
            const float dither = (static_cast<float>(hash & 0xffu) / 255.0f - 0.5f) / 255.0f;
            // The three channels share one dither value, so the noise shifts brightness rather
            // than hue.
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

void SpaceBackdrop::Decorate(const ComposerView& view, std::vector<DrawCommand>& out) const {
    const glm::vec2 screen(view.screen);
    const float ppu = view.PixelsPerUnit();
    // Stars in three depths that slide with the camera at their own pace, far ones slowly and
    // near ones fast: the field's speed reads from the sky as well as from the orbs.
    // The richer look has more of the sky: more stars, and slow veils of nebula light that
    // drift with the camera. The plain look keeps a sparser sky and no veils.
    const float rich = std::clamp((view.glow - 0.1f) / 0.4f, 0.0f, 1.0f);
    const auto stars =
        static_cast<uint32_t>(screen.x * screen.y / 1.0e6f * kStarDensity * (0.8f + 0.9f * rich));
    const float scale = screen.y / 960.0f;
    for (uint32_t i = 0; i < stars; ++i) {
        const float pick = Unit(i, 11);
        const int layer = pick < 0.6f ? 0 : (pick < 0.88f ? 1 : 2);
        const float depth = static_cast<float>(layer) * 0.5f;
        const float parallax = kParallax[layer];
        DrawCommand s;
        s.blend = DrawBlend::Additive;
        s.shape = BuiltinShapes::kGlow;
        s.centre = {Wrap(Unit(i, 12) * screen.x - view.eye.x * ppu * parallax, screen.x),
                    Wrap(Unit(i, 13) * screen.y + view.eye.y * ppu * parallax, screen.y)};
        const float big = std::pow(Unit(i, 14), 6.0f);
        s.size = glm::vec2((2.6f + 6.0f * big + 3.4f * depth) * scale);
        const float twinkle =
            0.7f + 0.3f * std::sin(static_cast<float>(view.realTime) * (0.6f + 1.8f * Unit(i, 15)) +
                                   6.2831853f * Unit(i, 16));
        const float warm = Unit(i, 17);
        s.colour = {0.72f + 0.28f * warm, 0.80f, 1.0f - 0.25f * warm,
                    (0.3f + 0.7f * depth) * twinkle};
        out.push_back(s);
    }
    // The veils are soft all over, so they go into the glow layer with the halos that follow:
    // drawn at the layer's fraction of the pixels and added in the same pass, they cost a
    // renderer little more than the halos alone. Light adds up in any order, so drawing them
    // after the stars changes nothing seen.
    if (rich > 0.0f) {
        for (uint32_t i = 0; i < static_cast<uint32_t>(kVeils); ++i) {
            DrawCommand v;
            v.blend = DrawBlend::Additive;
            v.glowLayer = true;
            v.shape = BuiltinShapes::kGlow;
            const float drift = static_cast<float>(view.realTime) * 0.01f * (Unit(i, 21) - 0.5f);
            v.centre = {
                Wrap((Unit(i, 22) + drift) * screen.x - view.eye.x * ppu * 0.04f, screen.x * 1.4f) -
                    0.2f * screen.x,
                Wrap(Unit(i, 23) * screen.y + view.eye.y * ppu * 0.04f, screen.y * 1.4f) -
                    0.2f * screen.y};
            v.size = glm::vec2(screen.y * (0.45f + 0.4f * Unit(i, 24)));
            const glm::vec3 hue = glm::mix(glm::vec3(0.35f, 0.22f, 0.85f),
                                           glm::vec3(0.12f, 0.45f, 0.9f), Unit(i, 25));
            v.colour = {hue, 0.16f * rich};
            out.push_back(v);
        }
    }
}
