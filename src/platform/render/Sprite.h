// What a sprite renderer draws: one of the generated shapes (the game ships no image files it
// did not make), by value.
#pragma once

#include <cstdint>

enum class SpriteShape : uint8_t {
    Circle,    // the ball's default shape and the orbs
    Square,    // burst cubes
    Triangle,  // spinning obstacles
    Diamond,
    Hexagon,
    Star,
    Heart,
    Ring,      // black holes, teleport pads
    Glow,      // soft round falloff for halos
    Missile,
};

struct Sprite {
    SpriteShape shape = SpriteShape::Circle;
    bool operator==(const Sprite&) const = default;
};
