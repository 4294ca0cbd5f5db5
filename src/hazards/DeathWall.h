// The look of a "Death" border: a dark wall marked with warning stripes that march along it,
// and a bright edge on the field's side that breathes, so the deadly line reads as
// danger at any width and never as a flat slab of an orb's colour. Looks only: the border's
// collider is its own. The stripes are laid each frame over the part of the wall the camera can
// see, inside the wall's ends (fading out as they reach one), so a wall many screens long moves
// a screen's worth of them and none sticks out past the wall.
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

    /// Set with the scene: the bright edge and the pieces of its glow; the stripes (enough to
    /// fill the wall's length), their place across the wall (local to it) and how far one
    /// reaches along it either side of its centre; the direction along the wall the stripes
    /// march, the wall's length that way and the distance between two stripes.
    Ref<SpriteRenderer> Edge;
    std::vector<Ref<SpriteRenderer>> Glow;
    std::vector<Ref<SpriteRenderer>> Stripes;
    glm::vec2 StripeAt{0.0f};
    float StripeReach = 0.0f;
    glm::vec2 Along{0.0f, 1.0f};
    float Length = 0.0f;
    float Spacing = 1.0f;

    /// The edge's and the glow's alpha, as a share of their colours' own, `t` seconds in.
    struct Look {
        float edge, glow;
    };
    static Look At(float t);

    /// Where the stripes stand `t` seconds in, seen through a view that reaches from `from` to
    /// `to` along the wall (in the wall's own coordinate along it, 0 at its centre): each
    /// stripe's centre and its alpha as a share of its colour's, at most `count` of them, into
    /// `out`. Returns how many: the rest are hidden.
    struct Placed {
        float at, alpha;
    };
    int Place(float t, float from, float to, Placed* out, int count) const;

    void Start() override;
    /// Real time: the wall keeps breathing while the player aims in slow motion.
    void Update() override;

  private:
    glm::vec4 edgeColour_{1.0f};
    glm::vec4 glowColour_{1.0f};
    glm::vec4 stripeColour_{1.0f};
    std::vector<Placed> placed_;
};
