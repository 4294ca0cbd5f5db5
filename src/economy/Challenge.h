// A rung of the challenge ladder (hit so many orbs over any number of runs) and the ball shape
// it unlocks; the customisation menu lists shapes with the same record. Authored content.
#pragma once

#include <string>

#include "platform/render/Sprite.h"

struct Challenge {
    std::string ChallengeName;  // the title shown with the progress
    int Value = 1;              // orbs to hit, summed over runs; positive
    int itemweight = 0;         // index of the shape in the ball's shape list
    std::string UnlockName;     // the shape's name, its unlock key and its menu label
    Sprite UnlockItem{};        // picture of the shape
};
