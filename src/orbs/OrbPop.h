// The instant an orb bursts: a white flash that swells and fades, and a ring of the orb's colour
// that runs outward, both gone in a quarter of a second. Looks only; it counts real time, so
// the pop reads the same in slow motion.
#pragma once

#include <glm/glm.hpp>

#include "platform/scene/Component.h"

class SpriteRenderer;

class OrbPop : public Component {
  public:
    /// Seconds from the burst to the pop's end.
    static constexpr float kDuration = 0.28f;

    /// A pop of `colour` at `at`, `radius` the orb's radius in world units.
    static void Spawn(Scene& scene, glm::vec3 at, glm::vec4 colour, float radius);

    void Update() override;

    /// The flash's and the ring's size (times the orb's diameter) and alpha at `t` seconds.
    struct Frame {
        float flashSize, flashAlpha, ringSize, ringAlpha;
    };
    static Frame At(float t);

  private:
    Ref<SpriteRenderer> flash_;
    Ref<SpriteRenderer> ring_;
    glm::vec4 colour_{1.0f};
    float diameter_ = 0.5f;
    float age_ = 0.0f;
};
