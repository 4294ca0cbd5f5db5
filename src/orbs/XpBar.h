// The experience bar: shows the run's progress toward the next level as the fill of its child
// "Bar", pulses when a particle is absorbed, and freezes at game over.
#pragma once

#include <glm/glm.hpp>

#include "platform/scene/Component.h"

class Animator;
class Image;
class RectTransform;
class XpBarPulses;

class XpBar : public Component {
  public:
    /// The live bar.
    static Ref<XpBar> instance;
    /// Experience toward the next level; a level is complete at 1 or more. Lives for the
    /// process: only game over and the level-up set it back to 0.
    static float Xp;

    /// Set by this bar's first GameOver.
    bool Gameover = false;

    /// Takes the place of `instance` when it is empty; finds the child "Bar", the animator and
    /// the glows.
    void Awake() override;
    /// The bar's fill shows Xp.
    void Update() override;

    /// Sets the fill to `XpNormalized`; the next frame shows Xp again.
    void RetureXp(float XpNormalized);
    /// Plays "XpBarGainAni" on the bar's own animator.
    void PlayAnimation();
    /// Lights the bar in `colour` where a particle that reached `world` shows on it: at the
    /// point of the bar's length over which the main camera shows it (the nearer end, beyond
    /// the bar). Nothing when the bar has no glows or no camera shows the field.
    void PulseAt(glm::vec3 world, glm::vec4 colour);
    /// Empties the bar (every call) and, the first time, switches the hit box off so that no
    /// particle is absorbed any more.
    void GameOver();

  private:
    Ref<Image> BarImage;
    Ref<Animator> animator_;
    Ref<XpBarPulses> pulses_;
    Ref<RectTransform> rect_;
};
