// A missile launcher: a round base with a short barrel pointing up.
#pragma once

#include <glm/glm.hpp>

#include "platform/render/ShapeLibrary.h"

class LauncherShape {
  public:
    /// The shape as the library keeps it: named "Launcher".
    static ShapeDef Def();
    /// Signed distance from `p` to the outline in box units, negative inside, the edge kept
    /// `margin` inside the box.
    static float Distance(glm::vec2 p, float margin);
};
