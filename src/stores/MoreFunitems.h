// A gadget on sale in the store: bought once, it switches extra content on in the field from
// the next run on. Authored content, read-only while the game runs.
#pragma once

#include <string>

#include "platform/render/Sprite.h"

struct MoreFunitems {
    std::string ItemName;        // the gadget's name and its ownership key
    float StartingPirce = 0.0f;  // price
    Sprite icon{};
    std::string Info;  // description shown when the gadget is selected
};
