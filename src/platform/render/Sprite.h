// What sprite renderers and UI images show: a shape from the shape library (the game ships no
// image files it did not make), or a texture the game generated itself. A small value type;
// a texture is shared, read-only content once built.
#pragma once

#include <cstdint>
#include <memory>
#include <vector>

/// A shape of the ShapeLibrary: its place in the library, stable for the process.
struct ShapeId {
    uint16_t index = 0;

    friend bool operator==(ShapeId a, ShapeId b) { return a.index == b.index; }
    friend bool operator!=(ShapeId a, ShapeId b) { return a.index != b.index; }
};

/// The shapes the engine draws itself, always in the library under these ids. Everything else
/// a game shows is registered by the game.
struct BuiltinShapes {
    /// A disc lit softly from the upper left (line caps, round sprites).
    static constexpr ShapeId kCircle{0};
    /// Plain rectangles: UI panels, small cubes.
    static constexpr ShapeId kSquare{1};
    /// Rounded corners that a UI image keeps round at any aspect (buttons, bars).
    static constexpr ShapeId kRoundedSquare{2};
    /// Soft round falloff, drawn as light: halos, particles.
    static constexpr ShapeId kGlow{3};
    static constexpr uint16_t kCount = 4;
};

/// Row-major RGBA8 pixels, top row first.
struct SpriteTexture {
    int width = 0;
    int height = 0;
    std::vector<uint32_t> pixels;
};

struct Sprite {
    ShapeId shape = BuiltinShapes::kCircle;
    /// When set, drawn instead of the shape.
    std::shared_ptr<const SpriteTexture> texture;

    bool operator==(const Sprite& other) const {
        return shape == other.shape && texture == other.texture;
    }
};
