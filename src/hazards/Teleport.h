// A teleport pad: registers its place with the teleport manager 0.1 s after it starts, and
// hands the ball that enters it to the manager.
#pragma once

#include "platform/scene/Component.h"

class Teleport : public Component {
  public:
    /// Seconds of game time before the pad registers: the manager is up by then.
    static constexpr float kRegisterDelay = 0.1f;

    void Start() override;
    void OnTriggerEnter2D(Collider2D& other) override;
    /// Registers the pad's (x, y) with the live teleport manager; none live, nothing happens.
    void SetPos();
};
