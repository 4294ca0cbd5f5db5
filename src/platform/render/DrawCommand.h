// One thing a backend draws, already in screen pixels with the origin at the top left, y down
// (the way SDL and image files count): the frame composer makes them, a backend executes them in
// order.
#pragma once

#include <cstdint>
#include <glm/glm.hpp>
#include <memory>

#include "platform/render/Sprite.h"

class BackdropRenderer;
class Text;

enum class DrawBlend : uint8_t {
    Alpha,
    /// Light adds up: halos, particles, stars.
    Additive,
};

enum class DrawKind : uint8_t {
    /// The backdrop's picture over the whole screen; black when there is no backdrop.
    Backdrop,
    /// A generated shape (or the sprite's own texture) as a quad turned by `angle`.
    Shape,
    /// A line segment: the soft beam stretched over `size.x` pixels, `size.y` wide.
    Beam,
    /// A plain filled rectangle.
    Rect,
    /// A rounded square that keeps its corners round at any aspect (buttons, panels); `corner`
    /// is the corner radius in pixels.
    NineSlice,
    /// A shape cut as a pie: `fill` of the full turn, from the top, clockwise unless
    /// `counterClockwise`.
    RadialFill,
    /// A text label laid out inside the rectangle.
    Text,
};

struct DrawCommand {
    DrawKind kind = DrawKind::Shape;
    DrawBlend blend = DrawBlend::Alpha;
    /// Part of the glow pass: halos a backend may draw at a lower resolution and add to the
    /// frame in one go (they are soft, so nothing is lost).
    bool glowLayer = false;
    ShapeId shape = BuiltinShapes::kCircle;
    /// When set, drawn instead of the shape.
    std::shared_ptr<const SpriteTexture> texture;
    /// Centre and full size in pixels.
    glm::vec2 centre{0.0f};
    glm::vec2 size{0.0f};
    /// Degrees, clockwise on screen.
    float angle = 0.0f;
    glm::vec4 colour{1.0f};
    /// The part of the texture shown, as u0, v0, u1, v1 with v down: the cut of a filled image.
    glm::vec4 source{0.0f, 0.0f, 1.0f, 1.0f};
    float fill = 1.0f;
    bool counterClockwise = false;
    float corner = 0.0f;
    /// DrawKind::Text: the label, and its line height in pixels.
    const Text* text = nullptr;
    float fontPixels = 0.0f;
    /// DrawKind::Backdrop: what paints the picture.
    const BackdropRenderer* backdrop = nullptr;
};
