// Points the follow camera back at its start point when a run ends.
#pragma once

#include "platform/scene/Component.h"

class LevelTransition : public Component {
  public:
    Ref<GameObject> CamStartPoint;

    void Camreset();
};
