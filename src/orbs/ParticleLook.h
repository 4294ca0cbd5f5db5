// How a burst particle looks on its way: a spinning spark over a soft halo of its colour, a
// short streak behind it while it moves, shrinking as it closes on the bar. Looks only: the
// particle's body, scale and fate stay its DespawnParticle's.
#pragma once

#include "platform/scene/Component.h"

class DespawnParticle;
class Rigidbody2D;
class SpriteRenderer;

class ParticleLook : public Component {
  public:
    /// Degrees per second of the spark's spin, either way.
    static constexpr float kSpin = 540.0f;
    /// World units from the bar's centre inside which the particle shrinks to nothing.
    static constexpr float kAbsorbReach = 1.6f;

    /// The particle's children: the spark, the halo and the streak (made with the template).
    Ref<GameObject> spark;
    Ref<GameObject> streak;

    void Start() override;
    /// Follows the colour the burst gave, spins, stretches the streak along the velocity.
    void Update() override;

    /// How big the look is drawn as the particle closes on the bar: 1 far away, falling to
    /// 0.25 at the bar's centre. `distance` in world units.
    static float AbsorbScale(float distance);

  private:
    Ref<SpriteRenderer> body_;
    Ref<SpriteRenderer> spark_;
    Ref<SpriteRenderer> streak_;
    Ref<Rigidbody2D> rb_;
    Ref<DespawnParticle> fate_;
    float spin_ = 0.0f;
    float angle_ = 0.0f;
};
