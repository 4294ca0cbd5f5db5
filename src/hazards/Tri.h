// A spinning triangle's sprite hides once the triangle has left the screen vertically, for
// good: its children, collider and spin go on.
#pragma once

#include "platform/scene/Component.h"

class SpriteRenderer;

class Tri : public Component {
  public:
    void Start() override;
    void Update() override;

  private:
    Ref<SpriteRenderer> renderer_;
};
