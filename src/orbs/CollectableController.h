// The shared position registry of the field spawners: every point laid out in the scene, so
// that no two copies land on exactly the same spot.
#pragma once

#include <glm/glm.hpp>
#include <vector>

#include "platform/scene/Component.h"

class Collider2D;

class CollectableController : public Component {
  public:
    /// The scene's registry; a reloaded scene's registry takes over once the old one is gone.
    static Ref<CollectableController> instance;

    /// Every point registered by any spawner, in registration order; only grows.
    std::vector<glm::vec2> ObjPos;
    /// Extent of a replacement point: x in [-limits.y, limits.y], y in [-60, limits.x].
    glm::vec2 limits{50.0f, 50.0f};
    bool collided = false;
    uint32_t layers = 0;
    std::vector<Ref<Collider2D>> hitcolliders;

    void Awake() override;

    /// Registers `pos` and returns the point to use: `pos` itself, or a fresh random point
    /// when `pos` lies within 0.00001 of a registered one (the fresh point is not checked
    /// again).
    glm::vec2 RegisterPos(glm::vec2 pos);
    /// A fresh random point of the registry's range; the argument plays no part.
    glm::vec2 Newpos(glm::vec2 pos);
};
