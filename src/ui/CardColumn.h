// Stacks the game-over board's cards from the top when the board opens, leaving out a card with
// no line to show, so a hidden card leaves no hole. Every text is set before the board opens;
// each card then waits below its place until its turn comes to slide up into it.
#pragma once

#include <glm/glm.hpp>
#include <vector>

#include "platform/scene/Component.h"

class RectTransform;

class CardColumn : public Component {
  public:
    /// The cards, top first, each centred on the column; set with the scene. A card with a
    /// vertical layout is fitted to its lines first.
    std::vector<Ref<RectTransform>> Cards;
    /// Canvas units from the middle of this element: the top of the first card.
    float Top = 0.0f;
    /// Canvas units between two cards.
    float Spacing = 0.0f;
    /// How far from its place a card waits for its arrival.
    glm::vec2 ArrivalOffset{0.0f};

    void OnEnable() override;
};
