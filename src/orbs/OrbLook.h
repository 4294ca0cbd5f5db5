// How an orb looks: it blooms in from nothing when it is laid out (a short overshoot, the
// batch rippling in rather than appearing at once), carries a glow of its own colour that
// shows whatever the graphics setting, and fades under the heads-up band at the top of the
// screen so the texts and the bar stay readable. Looks only: the orb's trigger, colour draw
// and hiding stay its collectable's.
#pragma once

#include <glm/glm.hpp>

#include "platform/scene/Component.h"

class SpriteRenderer;

class OrbLook : public Component {
  public:
    /// Seconds of the bloom, and the most one orb waits for its turn in the ripple.
    static constexpr float kBloom = 0.38f;
    static constexpr float kMaxDelay = 0.24f;
    /// The heads-up band: the top share of the screen where orbs fade, and how far.
    static constexpr float kHudBand = 0.17f;
    static constexpr float kHudAlpha = 0.22f;

    /// The orb's children: its glow and its highlight (made with the template).
    Ref<GameObject> glow;
    Ref<GameObject> shine;

    void Start() override;
    void Update() override;

    /// The drawn size, times the orb's own, `t` seconds into the bloom: 0 at 0, a little over 1
    /// just past the middle, exactly 1 from the end on.
    static float BloomScale(float t);
    /// Alpha of an orb drawn `fromTop` (a share of the screen's height) below the top edge.
    static float HudFade(float fromTop);

  private:
    Ref<SpriteRenderer> sr_;
    Ref<SpriteRenderer> glow_;
    Ref<SpriteRenderer> shine_;
    glm::vec2 size_{0.0f};
    glm::vec2 glowSize_{0.0f};
    glm::vec2 shineSize_{0.0f};
    float age_ = 0.0f;
    bool settled_ = false;
};
