// The life of one burst particle: it grows while its impulse scatters it, then either homes in
// on the experience bar's hit box ("Xp" particles) or simply expires ("PP", the death burst).
#pragma once

#include <glm/glm.hpp>

#include "platform/scene/Component.h"

class Rigidbody2D;

class DespawnParticle : public Component {
  public:
    /// Seconds a particle that does not home lives after it starts.
    static constexpr float kLifetime = 5.0f;

    /// Finds the destination: the active object named "XpHitBox", if there is one.
    void Awake() override;
    /// Starts growing, scatters, and picks the particle's fate.
    void Start() override;
    /// Once homing, one pull toward the hit box per rendered frame.
    void Update() override;

    /// Zero velocity 0.3 s after the start, then homing.
    Routine GOTOXP();
    /// Destroys the particle after kLifetime seconds.
    Routine Despawn();
    /// Eases the local scale from its value at the call to `targetScale` over `duration`
    /// seconds of game time (smootherstep), landing exactly on it.
    Routine ScaleTOTargetRoutine(glm::vec3 targetScale, float duration);
    /// Unit direction in x and y from the particle to `xp` (zero when they coincide), z 0.
    glm::vec3 Direction(const GameObject& xp) const;

    /// Whether the particle is homing (for tests and tools).
    bool homing() const { return DirectionChange; }
    /// The destination found at creation, or nullptr.
    GameObject* destination() const { return XpBar.get(); }

  private:
    Ref<GameObject> XpBar;
    bool DirectionChange = false;
    Ref<Rigidbody2D> rb_;
};
