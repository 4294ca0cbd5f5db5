// What sprite renderers and UI images show: one of the generated shapes (the game ships no
// image files it did not make), or a texture the game generated itself. A small value type;
// a texture is shared, read-only content once built.
#pragma once

#include <cstdint>
#include <memory>
#include <vector>

enum class SpriteShape : uint8_t {
    Circle,    // the ball's default shape and the orbs
    Square,    // burst cubes, plain UI panels
    Triangle,  // spinning obstacles
    Diamond,
    Hexagon,
    Star,
    Heart,
    Ring,  // black holes, teleport pads
    Glow,  // soft round falloff for halos
    Missile,
    RoundedSquare,  // buttons
    Texture,        // drawn from the sprite's texture
};

/// Row-major RGBA8 pixels, top row first.
struct SpriteTexture {
    int width = 0;
    int height = 0;
    std::vector<uint32_t> pixels;
};

struct Sprite {
    SpriteShape shape = SpriteShape::Circle;
    /// Only for SpriteShape::Texture.
    std::shared_ptr<const SpriteTexture> texture;

    bool operator==(const Sprite& other) const {
        return shape == other.shape && texture == other.texture;
    }
};
