// The game's own shapes, registered with the shape library once per process, and the names
// content files call every shape by.
#pragma once

#include <string_view>
#include <utility>
#include <vector>

#include "platform/render/Sprite.h"

class GameShapes {
  public:
    /// The game's shapes, registered in the global library on the first call (start-up: the
    /// content's first shape name asks for them). The first call comes from the main thread.
    static const GameShapes& Get();

    ShapeId Triangle;
    ShapeId Diamond;
    ShapeId Hexagon;
    ShapeId Star;
    ShapeId Heart;
    ShapeId Ring;
    ShapeId Missile;
    // The hazards' looks, which content does not name.
    ShapeId Vortex;
    ShapeId PullHint;
    ShapeId Flame;
    ShapeId Launcher;
    ShapeId TriangleRim;
    ShapeId Orb;
    /// A soft dark falloff that sits behind texts over the field.
    ShapeId Shade;

    /// Every shape a content file may name, in the order its messages list them.
    const std::vector<std::pair<std::string_view, ShapeId>>& named() const { return named_; }

  private:
    GameShapes();

    std::vector<std::pair<std::string_view, ShapeId>> named_;
};
