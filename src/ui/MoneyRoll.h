// A money line that counts to its amount: for a moment a twin label rolls from one amount to
// another while the line's own label, which always holds the true amount, stands hidden under
// it. Looks only: whoever reads the line reads the amount at once.
#pragma once

#include "platform/scene/Component.h"

class Text;

class MoneyRoll : public Component {
  public:
    /// Seconds a roll takes, in scaled time as the board's reveal counts.
    static constexpr float kRollTime = 0.6f;

    /// The line's own label, and the twin drawn in its place while it rolls; set with the scene.
    Ref<Text> Line;
    Ref<Text> Twin;

    /// Rolls the shown amount from `from` to `to`, eased out, then shows the line again.
    void Roll(float from, float to);
    /// The amount the twin shows `t` seconds into a roll.
    static float At(float from, float to, float t);
    /// True while the twin stands in for the line.
    bool rolling() const { return age_ >= 0.0f; }
    /// The amount shown now: the twin's while it rolls.
    float shown() const { return shown_; }

    void Update() override;
    /// A line hidden mid-roll shows its own label when it comes back.
    void OnDisable() override;

  private:
    void Show(float amount);
    void Finish();

    float from_ = 0.0f;
    float to_ = 0.0f;
    float shown_ = 0.0f;
    float age_ = -1.0f;
    float lineAlpha_ = 1.0f;
};
