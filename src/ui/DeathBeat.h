// The beat between the ball's death and its board: the death burst and a flash show over the
// field first, then the board fades in as the field dims under it. Looks only: the board still
// opens and reveals its cards when the game over says; this decides how much of it shows.
#pragma once

#include "platform/scene/Component.h"

class CanvasGroup;
class Image;

class DeathBeat : public Component {
  public:
    /// Seconds of the flash, of the hold before the board shows, and of its fade in. Scaled
    /// time, as the board's reveal counts: both stand still while an advertisement covers them.
    /// The hold lets the death read before the board: the burst, the flash and the sting
    /// have the screen for about 0.35 s, inside the board's first reveal step (0.3 s).
    static constexpr float kFlashTime = 0.4f;
    static constexpr float kHold = 0.35f;
    static constexpr float kFade = 0.35f;
    /// The flash's alpha at its brightest, the moment of death.
    static constexpr float kFlashPeak = 0.22f;

    /// The flash over the field, under the board, and the board's fade; set with the scene.
    /// The component sits on the board, so the beat begins when the board opens.
    Ref<Image> Flash;
    Ref<CanvasGroup> Board;

    /// The flash's alpha and the board's (0 hidden to 1 shown) `t` seconds after the death.
    struct Look {
        float flash, board;
    };
    static Look At(float t);

    /// The beat starts with the board: the flash and, over the game's own death sound, the
    /// sting ("DeathSting").
    void OnEnable() override;
    /// A board closed mid-beat leaves no flash behind.
    void OnDisable() override;
    void Update() override;

  private:
    void Show(const Look& look);

    float age_ = 0.0f;
    bool running_ = false;
};
