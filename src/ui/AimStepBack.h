// While the player aims, the start screen's menus, card and balance step back: they dim in
// about 0.2 s of real time and come back when the finger lifts, so the aim line and the field
// have the eye. Looks only: the panels open and close when the game says.
#pragma once

#include <vector>

#include "platform/scene/Component.h"

class BallController;
class CanvasGroup;

class AimStepBack : public Component {
  public:
    /// Seconds, real time, from full strength to stepped back.
    static constexpr float kTime = 0.2f;
    /// How much of them shows while aiming.
    static constexpr float kDimmed = 0.3f;

    /// Set with the scene.
    Ref<BallController> Ball;
    std::vector<Ref<CanvasGroup>> Groups;

    void Update() override;

  private:
    float alpha_ = 1.0f;
};
