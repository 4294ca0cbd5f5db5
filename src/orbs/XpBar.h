// The experience bar: shows the run's progress toward the next level as the fill of its child
// "Bar", pulses when a particle is absorbed, and freezes at game over.
#pragma once

#include "platform/scene/Component.h"

class Animator;
class Image;

class XpBar : public Component {
  public:
    /// The live bar.
    static Ref<XpBar> instance;
    /// Experience toward the next level; a level is complete at 1 or more. Lives for the
    /// process: only game over and the level-up set it back to 0.
    static float Xp;

    /// Set by this bar's first GameOver.
    bool Gameover = false;

    /// Takes the place of `instance` when it is empty; finds the child "Bar" and the animator.
    void Awake() override;
    /// The bar's fill shows Xp.
    void Update() override;

    /// Sets the fill to `XpNormalized`; the next frame shows Xp again.
    void RetureXp(float XpNormalized);
    /// Plays "XpBarGainAni" on the bar's own animator.
    void PlayAnimation();
    /// Empties the bar (every call) and, the first time, switches the hit box off so that no
    /// particle is absorbed any more.
    void GameOver();

  private:
    Ref<Image> BarImage;
    Ref<Animator> animator_;
};
