// On the camera rig: widens the view while the player aims, narrows it afterwards, and shakes
// the rig by rolling it for a moment.
#pragma once

#include "platform/scene/Component.h"

class FollowCamera;

class CameraShake : public Component {
  public:
    /// The follow camera's half-height at the start of this frame.
    float OriginalZoom = 0.0f;
    Ref<FollowCamera> CVC;
    /// Set while the player aims.
    bool Zoom = false;
    /// The half-height up to which the view widens.
    float ZoomLength = 7.0f;
    /// The half-height being driven.
    float count = 0.0f;

    void Start() override;
    /// One zoom step per rendered frame, whatever the time scale.
    void Update() override;

    /// Rolls the rig by a random angle in [-Magnitdue, Magnitdue] degrees every frame for
    /// Duration seconds of scaled time, then back to no rotation. Run it on the caller's
    /// component, so it ends with the caller.
    Routine Shake(float Duration, float Magnitdue);
};
