// Spins its object at a fixed rate per rendered frame about the object's own axes: slow motion
// does not slow it, and a slow frame does not speed it up.
#pragma once

#include "platform/scene/Component.h"

class csRotate : public Component {
  public:
    /// Degrees per frame about the object's own x axis.
    float XRotateSpeed = 0.0f;
    /// Degrees per frame about the object's own y axis.
    float YRotateSpeed = 0.0f;
    /// Degrees per frame about the object's own z axis: the spin seen in the 2D view.
    float ZRotateSpeed = 0.0f;

    void Update() override;
};
