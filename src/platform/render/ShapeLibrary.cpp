/*
 * Holds the process's shapes in one vector, where a ShapeId is simply an index. The constructor
 * fills in the built-in painters, then Register appends, so ids already handed out stay valid. Get
 * resolves an id for the readers, Paint included, which runs the shape's painter.
 */
#include "platform/render/ShapeLibrary.h"

#include <algorithm>
#include <cmath>

#include "platform/render/ShapeRaster.h"

namespace {

SpriteTexture PaintCircle(int size) {
    return ShapeRaster::Paint(size, [](glm::vec2 p, float pixel) {
        const float d = glm::length(p) - (1.0f - ShapeRaster::Margin(pixel));
        // Lit from the upper left, so a tinted disc reads as a ball rather than a coin.
        const float l = std::clamp(glm::length(p - glm::vec2(-0.35f, 0.4f)) / 1.45f, 0.0f, 1.0f);
        // Shade falls from 1 at the lit point to 0.66 at the far rim, where `l` clamps to 1.
        return ShapeRaster::Sample{ShapeRaster::Edge(d, pixel), 1.0f - 0.34f * std::pow(l, 1.6f)};
    });
}

SpriteTexture PaintSquare(int size) {
    return ShapeRaster::Outline(size, [](glm::vec2 p, float margin) {
        return ShapeRaster::Box(p, glm::vec2(1.0f - margin));
    });
}

SpriteTexture PaintRoundedSquare(int size) {
    return ShapeRaster::Outline(size, [](glm::vec2 p, float margin) {
        const float round = 0.35f;
        // The box shrinks by `round`, then the subtraction grows it back with round corners. At 64
        // pixels the margin is about 0.047, so the sides still lie at 0.953.
        return ShapeRaster::Box(p, glm::vec2(1.0f - margin - round)) - round;
    });
}

SpriteTexture PaintGlow(int size) {
    return ShapeRaster::Paint(size, [](glm::vec2 p, float) {
        // Falls to nothing exactly at the box's edge: no hard rim however large it is drawn.
        const float d = std::clamp(1.0f - std::sqrt(p.x * p.x + p.y * p.y), 0.0f, 1.0f);
        // Smoothstep times `d`, which dims the outer part further: halfway out, 0.5 * 0.5 gives
        // 0.25.
        return ShapeRaster::Sample{d * d * (3.0f - 2.0f * d) * d, 1.0f};
    });
}

}  // namespace

ShapeLibrary& ShapeLibrary::Global() {
    static ShapeLibrary library;
    return library;
}

// A new built-in must keep these positions, since the default halo and Get's fallback look shapes
// up by them.
ShapeLibrary::ShapeLibrary() {
    // In the order of the BuiltinShapes ids.
    shapes_.push_back({"Circle", PaintCircle});
    shapes_.push_back({"Square", PaintSquare});
    shapes_.push_back({"RoundedSquare", PaintRoundedSquare});
    shapes_.push_back({"Glow", PaintGlow, true});
}

ShapeId ShapeLibrary::Register(ShapeDef def) {
    // Registering a name twice is harmless, but the second painter is not used.
    if (std::optional<ShapeId> known = Find(def.name)) return *known;
    shapes_.push_back(std::move(def));
    return ShapeId{static_cast<uint16_t>(shapes_.size() - 1)};
}

std::optional<ShapeId> ShapeLibrary::Find(std::string_view name) const {
    for (size_t i = 0; i < shapes_.size(); ++i)
        if (shapes_[i].name == name) return ShapeId{static_cast<uint16_t>(i)};
    return std::nullopt;
}

void ShapeLibrary::SetHalo(ShapeId shape, ShapeId halo) {
    if (shape.index < shapes_.size() && halo.index < shapes_.size())
        shapes_[shape.index].halo = halo;
}

const ShapeDef& ShapeLibrary::Get(ShapeId id) const {
    // The fallback entry exists from construction, so the reference is valid for any id.
    return id.index < shapes_.size() ? shapes_[id.index] : shapes_[BuiltinShapes::kCircle.index];
}

SpriteTexture ShapeLibrary::Paint(ShapeId id, int size) const {
    const ShapeDef& def = Get(id);
    return def.paint ? def.paint(size) : SpriteTexture{};
}
