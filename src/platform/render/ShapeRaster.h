// The tools of every shape painter: a shape goes into a square texture in white, lightly
// shaded, with an anti-aliased edge a pixel wide at whatever size it is made, so a renderer
// tints it with the sprite's colour and picks the size nearest to the one it draws. Also the
// beam that lines are drawn with. Pure; any thread.
#pragma once

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <glm/glm.hpp>
#include <iterator>

#include "platform/render/Sprite.h"

class ShapeRaster {
  public:
    /// The sizes a renderer keeps of each shape, smallest first.
    static constexpr int kLevels[] = {32, 64, 128, 256};

    /// What a painter says of one pixel: how much of it the shape covers and the light baked
    /// into its white, both 0 to 1.
    struct Sample {
        float alpha;
        float shade;
    };

    /// A square texture `size` pixels wide (at least 4). `sample(p, pixel)` is asked at the
    /// centre of every pixel, with `p` in box units (the sprite's box is [-1, 1] squared, y up)
    /// and `pixel` the width of one pixel in box units; it returns a Sample.
    template <class Sampler>
    static SpriteTexture Paint(int size, Sampler&& sample);

    /// A flat shape from its signed distance `distance(p, margin)` (box units, negative
    /// inside), its edge kept `margin` inside the box, with the gentle fall of light.
    template <class Distance>
    static SpriteTexture Outline(int size, Distance&& distance);

    /// The soft light round a shape of signed distance `distance(p, margin)`: the shape drawn
    /// `1 / scale` of the box, full inside, falling to nothing at the box's edge outside it, so
    /// a halo drawn `scale` times the sprite's size follows its outline.
    template <class Distance>
    static SpriteTexture Halo(int size, float scale, Distance&& distance);

    /// How far inside the box a shape's edge stays, in box units, so that its soft edge fits
    /// in the texture: a pixel and a half.
    static float Margin(float pixel) { return 1.5f * pixel; }
    /// The coverage of a pixel whose centre lies `distance` box units outside an edge
    /// (negative: inside), for pixels `pixel` box units wide.
    static float Edge(float distance, float pixel) {
        return std::clamp(0.5f - distance / pixel, 0.0f, 1.0f);
    }
    /// The gentle top-to-bottom fall of light that flat shapes carry.
    static float FallShade(glm::vec2 p) { return 1.0f - 0.16f * (1.0f - p.y) * 0.5f; }
    /// Signed distance from `p` to an axis-aligned box of half-size `half` round the origin.
    static float Box(glm::vec2 p, glm::vec2 half);

    /// A horizontal beam for lines, `width` x `height` pixels: opaque along its middle, fading
    /// to nothing at the top and bottom edges (and fully opaque from end to end, so segments
    /// join without seams).
    static SpriteTexture Beam(int width, int height);

    /// The smallest kept size at least `pixels` wide (the largest when none is).
    static int LevelFor(float pixels);

    /// One pixel of a SpriteTexture: the bytes red, green, blue, alpha in memory order.
    static uint32_t Pack(uint8_t r, uint8_t g, uint8_t b, uint8_t a);
    static void Unpack(uint32_t pixel, uint8_t& r, uint8_t& g, uint8_t& b, uint8_t& a);
};

template <class Sampler>
SpriteTexture ShapeRaster::Paint(int size, Sampler&& sample) {
    SpriteTexture out;
    size = std::max(size, 4);
    out.width = out.height = size;
    out.pixels.resize(static_cast<size_t>(size) * static_cast<size_t>(size));
    const float pixel = 2.0f / static_cast<float>(size);
    for (int row = 0; row < size; ++row) {
        const float y = 1.0f - (static_cast<float>(row) + 0.5f) * pixel;
        for (int col = 0; col < size; ++col) {
            const float x = (static_cast<float>(col) + 0.5f) * pixel - 1.0f;
            const Sample s = sample(glm::vec2(x, y), pixel);
            const auto v =
                static_cast<uint8_t>(std::lround(255.0f * std::clamp(s.shade, 0.0f, 1.0f)));
            const auto a = static_cast<uint8_t>(std::lround(255.0f * s.alpha));
            out.pixels[static_cast<size_t>(row * size + col)] = Pack(v, v, v, a);
        }
    }
    return out;
}

template <class Distance>
SpriteTexture ShapeRaster::Halo(int size, float scale, Distance&& distance) {
    const float reach = 1.0f - 1.0f / scale;
    return Paint(size, [&distance, scale, reach](glm::vec2 p, float) {
        // Distance outside the shape in the halo's own box units.
        const float outside = std::max(distance(p * scale, 0.0f) / scale, 0.0f);
        const float d = std::clamp(1.0f - outside / reach, 0.0f, 1.0f);
        // The round glow's falloff: no hard rim however large it is drawn.
        return Sample{d * d * (3.0f - 2.0f * d) * d, 1.0f};
    });
}

template <class Distance>
SpriteTexture ShapeRaster::Outline(int size, Distance&& distance) {
    return Paint(size, [&distance](glm::vec2 p, float pixel) {
        return Sample{Edge(distance(p, Margin(pixel)), pixel), FallShade(p)};
    });
}
