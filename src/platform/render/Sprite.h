// A picture that sprite renderers and UI images show: a shape drawn as geometry, or a texture
// the game generated itself. Shared, read-only content once built.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

enum class SpriteShape : uint8_t {
    Texture,  // drawn from `pixels`
    Square,
    Circle,
    Triangle,
    RoundedSquare,
};

struct Sprite {
    std::string name;
    SpriteShape shape = SpriteShape::Square;
    /// Texture size in pixels; 0 for shapes.
    int width = 0;
    int height = 0;
    /// Row-major RGBA8, top row first, width × height entries; empty for shapes.
    std::vector<uint32_t> pixels;
};
