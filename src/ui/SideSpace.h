// What a screen wider than the play area shows beside it: a card of the player's all-time
// figures on the left and a card of tips on the right, over the sky that already fills the
// whole window. They show only where the side space can hold them and stay clear of the play
// area on every other screen.
#pragma once

#include "platform/scene/Component.h"

class Canvas;
class Text;

class SideSpace : public Component {
  public:
    /// Canvas units a card needs beside the play area (its width and a margin each side).
    static constexpr float kCardWidth = 620.0f;
    static constexpr float kMargin = 60.0f;
    /// The play area's width in canvas units: the portrait reference.
    static constexpr float kPlayWidth = 1080.0f;

    /// Set with the scene: the whole-window canvas, the two cards, the figures' lines.
    Ref<Canvas> Layer;
    Ref<GameObject> Left;
    Ref<GameObject> Right;
    Ref<Text> BestLevel;
    Ref<Text> OrbsBurst;
    Ref<Text> Runs;

    /// True when a canvas `width` units wide has room for the cards beside the play area.
    static bool Fits(float width) {
        return 0.5f * (width - kPlayWidth) >= kCardWidth + 2 * kMargin;
    }

    /// The figures, from the save as this run's scene loads.
    void Start() override;
    /// Follows the window: a resize may make room or take it away.
    void Update() override;

  private:
    void Show(bool shown);
    int shown_ = -1;
};
