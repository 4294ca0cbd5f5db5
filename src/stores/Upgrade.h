// An upgrade on sale in the store, bought in levels, each level twice the price of the one
// before. Authored content, read-only while the game runs.
#pragma once

#include <string>

#include "platform/render/Sprite.h"

struct Upgrade {
    std::string UpgradeName;     // the upgrade's name and the base of its saved keys
    int upgradeAmount = 1;       // maximum level, and the tick marks its button shows
    float StartingPirce = 0.0f;  // price of the first level
    Sprite icon{};
    std::string Info;  // description shown when the upgrade is selected
};
