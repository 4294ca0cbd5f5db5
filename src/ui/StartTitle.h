// The start screen's words fade out at the first press, so the aim line is never drawn behind
// the title. The panel itself still closes when the run begins; this is only how it looks.
#pragma once

#include <vector>

#include "platform/scene/Component.h"

class Text;

class StartTitle : public Component {
  public:
    /// Seconds of the fade (real time: the first press slows the game down).
    static constexpr float kFade = 0.22f;

    /// The labels that fade, set with the scene.
    std::vector<Ref<Text>> Labels;

    void Update() override;

  private:
    float fade_ = -1.0f;
};
