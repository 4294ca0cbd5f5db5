// Draws the generated shapes into textures: white, lightly shaded, with an anti-aliased edge a
// pixel wide at whatever size they are made, so a renderer tints them with the sprite's colour
// and picks the size nearest to the one it draws. Pure; any thread.
#pragma once

#include <cstdint>

#include "platform/render/Sprite.h"

class ShapeRaster {
  public:
    /// The sizes a renderer keeps of each shape, smallest first.
    static constexpr int kLevels[] = {32, 64, 128, 256};

    /// `shape` drawn into a square texture `size` pixels wide (at least 4). The shape fills the
    /// texture as a sprite fills its box, less a margin of a pixel or two for the soft edge;
    /// Glow is a round falloff to the edge. SpriteShape::Texture gives an empty texture.
    static SpriteTexture Rasterise(SpriteShape shape, int size);

    /// A horizontal beam for lines, `width` x `height` pixels: opaque along its middle, fading
    /// to nothing at the top and bottom edges (and fully opaque from end to end, so segments
    /// join without seams).
    static SpriteTexture Beam(int width, int height);

    /// The smallest kept size at least `pixels` wide (the largest when none is).
    static int LevelFor(float pixels);

    /// One pixel of a SpriteTexture: the bytes red, green, blue, alpha in memory order.
    static uint32_t Pack(uint8_t r, uint8_t g, uint8_t b, uint8_t a);
    static void Unpack(uint32_t pixel, uint8_t& r, uint8_t& g, uint8_t& b, uint8_t& a);

    /// Signed distance from `p` (the sprite box is [-1, 1] squared, y up) to the shape's edge in
    /// box units: negative inside. The margin for the soft edge is `margin` box units.
    static float Distance(SpriteShape shape, float px, float py, float margin);
};
