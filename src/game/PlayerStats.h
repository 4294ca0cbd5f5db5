// Lifetime statistics: totals since the app started (shown on the board) and the saved totals,
// to which each run's figures are added at game over. Survives scene reloads.
#pragma once

#include "platform/scene/Component.h"

class PlayerStats : public Component {
  public:
    static Ref<PlayerStats> instance;

    int Deaths = 0;
    int OrbsHit = 0;
    float XpCollected = 0.0f;

    void Awake() override;
    /// Adds the game manager's run figures to these totals and to the saved ones.
    void SaveStats();
};
