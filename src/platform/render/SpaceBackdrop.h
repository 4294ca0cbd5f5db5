// The space field behind everything: a deep gradient with a few faint nebulae, painted once per
// screen size into a texture (dithered, so the dark gradient shows no bands). Pure; any thread.
#pragma once

#include <glm/glm.hpp>

#include "platform/render/Sprite.h"

class SpaceBackdrop {
  public:
    /// A `width` x `height` opaque texture going from `top` to `bottom`, with the nebulae.
    static SpriteTexture Paint(int width, int height, glm::vec4 top, glm::vec4 bottom);
};
