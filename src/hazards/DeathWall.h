// The look of a "Death" border: a dark wall marked with warning stripes that march along it,
// and a bright edge on the field's side that breathes, so the deadly line reads as
// danger at any width and never as a flat slab of an orb's colour. Looks only: the border's
// collider is its own.
#pragma once

#include <glm/glm.hpp>
#include <vector>

#include "platform/scene/Component.h"

class SpriteRenderer;

class DeathWall : public Component {
  public:
    /// Breaths of the edge per second, and how far the stripes march per second (world units).
    static constexpr float kPulseRate = 1.1f;
    static constexpr float kMarch = 0.5f;

    /// Set with the scene: the bright edge and the pieces of its glow, the object the stripes hang
    /// from, the direction along the wall the stripes march and the distance between two.
    Ref<SpriteRenderer> Edge;
    std::vector<Ref<SpriteRenderer>> Glow;
    Ref<GameObject> Stripes;
    glm::vec2 Along{0.0f, 1.0f};
    float Spacing = 1.0f;

    /// The edge's and the glow's alpha, as a share of their colours' own, `t` seconds in.
    struct Look {
        float edge, glow;
    };
    static Look At(float t);

    void Start() override;
    /// Real time: the wall keeps breathing while the player aims in slow motion.
    void Update() override;

  private:
    glm::vec4 edgeColour_{1.0f};
    glm::vec4 glowColour_{1.0f};
};
