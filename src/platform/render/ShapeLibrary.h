// The shapes sprites and UI images can show, each reached by a ShapeId: the engine's own few
// (BuiltinShapes) and whatever a game registers at start-up, each as a painter that draws it
// into a texture. A renderer paints a shape the first time it draws it at a size and keeps the
// texture, so a shape costs nothing per frame. One library per process: register on the main
// thread before the first frame; afterwards it only reads.
#pragma once

#include <functional>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "platform/render/Sprite.h"

/// Paints a shape in white into a square texture `size` pixels wide, filling it as a sprite
/// fills its box (ShapeRaster has the tools). Called rarely: once per shape and kept size.
using ShapePainter = std::function<SpriteTexture(int size)>;

struct ShapeDef {
    /// What content files and messages call it; unique in the library.
    std::string name;
    ShapePainter paint;
    /// Light rather than a surface: drawn additively, casts no halo of its own, and may be
    /// sampled coarsely (a soft falloff looks the same).
    bool light = false;
    /// The soft light the glow pass draws round the shape: the round glow unless the game
    /// gives the shape a halo of its own outline (SetHalo).
    ShapeId halo = BuiltinShapes::kGlow;
};

class ShapeLibrary {
  public:
    /// The process's library, holding the built-in shapes from the start.
    static ShapeLibrary& Global();

    /// Adds `def` and returns its id. A name already in the library keeps its first shape:
    /// that shape's id is returned and `def` is dropped.
    ShapeId Register(ShapeDef def);
    /// The shape called `name`. A linear search: start-up code only.
    std::optional<ShapeId> Find(std::string_view name) const;

    /// Shapes registered so far; every id below this is valid.
    size_t size() const { return shapes_.size(); }
    /// The shape `id` (an id outside the library reads as the circle).
    const ShapeDef& Get(ShapeId id) const;
    bool IsLight(ShapeId id) const { return Get(id).light; }
    /// The halo of `id` (see ShapeDef::halo).
    ShapeId HaloOf(ShapeId id) const { return Get(id).halo; }
    /// Gives `shape` the halo `halo`; an id outside the library is ignored. Start-up only.
    void SetHalo(ShapeId shape, ShapeId halo);
    /// `id` painted `size` pixels wide (an empty texture for a shape with no painter).
    SpriteTexture Paint(ShapeId id, int size) const;

  private:
    ShapeLibrary();

    std::vector<ShapeDef> shapes_;
};
