// A ball colour on sale in the colour shop and offered by the customisation menu. Authored
// content, read-only while the game runs.
#pragma once

#include <glm/vec4.hpp>
#include <string>

struct ShopItems {
    std::string ItemName;  // the colour's name, its ownership key and its menu label
    float cost = 0.0f;     // price
    glm::vec4 SpriteColour{1.0f};
};
