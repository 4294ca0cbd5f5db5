/*
 * The non-template half of the shape tools: a box distance for painters, pixel packing, the line
 * texture and the choice of kept size. It holds no state, so calls need no order.
 */
#include "platform/render/ShapeRaster.h"

#include <cstring>

float ShapeRaster::Box(glm::vec2 p, glm::vec2 half) {
    const glm::vec2 q = glm::abs(p) - half;
    // The first term measures outside, the second inside. With half-size 1, (2, 0.5) gives 1 and
    // (0.5, 0) gives -0.5.
    return glm::length(glm::max(q, glm::vec2(0.0f))) + std::min(std::max(q.x, q.y), 0.0f);
}

uint32_t ShapeRaster::Pack(uint8_t r, uint8_t g, uint8_t b, uint8_t a) {
    const uint8_t bytes[4] = {r, g, b, a};
    uint32_t pixel = 0;
    // Copying bytes keeps red first in memory on any byte order, which shifts would not.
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
        // With 4 rows, the outer ones sit at 0.75 from the middle and get alpha 211; the inner two
        // get 255.
        const auto a = static_cast<uint8_t>(std::lround(255.0f * t * t * (3.0f - 2.0f * t)));
        for (int col = 0; col < out.width; ++col)
            out.pixels[static_cast<size_t>(row * out.width + col)] = Pack(255, 255, 255, a);
    }
    return out;
}

int ShapeRaster::LevelFor(float pixels) {
    // Relies on kLevels ascending: 65 picks 128, while 300 falls through to 256.
    for (int level : kLevels)
        if (static_cast<float>(level) >= pixels) return level;
    return kLevels[std::size(kLevels) - 1];
}
