// What the player sees of the local advertising client: while a show runs, a full-screen card
// with one of the game's own promotions, the seconds left and, for a skippable placement, a
// skip control; and the banner where the client puts it. A view only: the client keeps the
// show, so a scene reload mid-show finds it again.
#pragma once

#include <glm/vec4.hpp>
#include <string>
#include <vector>

#include "platform/render/Sprite.h"
#include "platform/scene/Component.h"

class Button;
class Image;
class LocalAdClient;
class RectTransform;
class Text;

/// One promotion the card can carry: something the store sells.
struct AdPromotion {
    std::string title;
    std::string line;
    Sprite icon;
    glm::vec4 colour{1.0f};
};

class AdOverlay : public Component {
  public:
    // Set with the scene.
    Ref<GameObject> Card;  // the full-screen sheet
    Ref<Text> Countdown;
    Ref<Text> PromotionTitle;
    Ref<Text> PromotionLine;
    Ref<Image> PromotionIcon;
    Ref<Button> SkipButton;
    Ref<GameObject> Banner;
    /// Shown in turn, one per show; at least one.
    std::vector<AdPromotion> promotions;

    /// Nothing shows when the engine's advertising client is not the local one.
    void Awake() override;
    void Update() override;
    /// The skip control's click.
    void Skip();

  private:
    LocalAdClient* client_ = nullptr;
    int shownCount_ = 0;  // the client's show count when the card was last filled
    int shownSeconds_ = -1;
};
