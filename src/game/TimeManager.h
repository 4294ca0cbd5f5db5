// Slows the whole game while the player aims and restores normal speed at the launch.
#pragma once

#include "platform/scene/Component.h"

class TimeManager : public Component {
  public:
    static Ref<TimeManager> instance;

    /// Time scale while aiming; the saved "Sm" is taken off it when created.
    float SlowdownFactor = 0.05f;
    float SlowdownLength = 1.0f;

    void Awake() override;
    /// Time scale to SlowdownFactor and the physics step to 0.02 s of scaled time. A factor of
    /// 0 or below leaves time untouched.
    void SlowMotion();
    /// Time scale back to 1; the physics step keeps its short slow-motion value.
    void Stop();
};
