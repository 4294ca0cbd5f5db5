// Turns the levels of the five upgrades that have an effect into the values their effects
// read ("EzMoney", "Drag", "Xp Amount", "EzSpeed", "Sm"), after every upgrade purchase.
#pragma once

#include <vector>

#include "platform/scene/Component.h"
#include "stores/Upgrade.h"

class UpgradeHandler : public Component {
  public:
    static Ref<UpgradeHandler> instance;

    // The effect factors, in single precision as the effects read them.
    static constexpr float kMoneyPerLevel = 0.04f;
    static constexpr float kSpeedPerLevel = 2.0f;
    static constexpr float kSlowMotionPerLevel = 0.05f;

    /// The saved "Drag". Nothing else reads it.
    int amount = 0;
    std::vector<Upgrade> UpgradeItems;

    void Awake() override;
    /// Takes the upgrade page's definitions.
    void Start() override;

    /// Rewrites the effect key of every effect upgrade bought so far from its own level; the
    /// game manager applies "Drag" and "Xp Amount" at once. Upgrades never bought write nothing.
    void UpgradeList();
    static int addDrag(int amount) { return 2 * amount; }
    static int Muti(int amount) { return 20 * amount; }
};
