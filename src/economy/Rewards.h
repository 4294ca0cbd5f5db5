// Draws the bonus a rewarded video at game over would pay, once, and keeps it saved until used.
#pragma once

#include "platform/scene/Component.h"

class Rewards : public Component {
  public:
    float RewardAmount_1 = 10.0f;
    float RewardAmount_2 = 40.0f;
    float RewardAmount_3 = 50.0f;
    float RewardAmount_4 = 100.0f;

    /// Stores a fresh draw under "Reward" only while the key is absent.
    void Start() override;
    /// One of the four amounts with probability 1/20 each, otherwise 0.
    float RandomReward();
};
