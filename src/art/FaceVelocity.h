// Turns its object to point where its body is going (the sprite's up along the velocity), so a
// missile flies nose first; a body at rest keeps its last heading.
#pragma once

#include "platform/scene/Component.h"

class Rigidbody2D;

class FaceVelocity : public Component {
  public:
    void Start() override;
    /// After the frame's moves, so the heading is this frame's.
    void LateUpdate() override;

  private:
    Ref<Rigidbody2D> body_;
};
