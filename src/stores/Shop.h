// The colour page of the store: builds a button per colour (a swatch of it, its price or
// "Sold!"), selects one for the shared Buy button, and sells it once for good.
#pragma once

#include <string>
#include <string_view>
#include <vector>

#include "platform/scene/Component.h"
#include "platform/scene/Scene.h"
#include "stores/ShopItems.h"

class Button;

class Shop : public Component {
  public:
    static Ref<Shop> instance;

    explicit Shop(std::vector<ShopItems> items = {}) : shopItems(std::move(items)) {}

    /// Set with the scene: the page's container, the item button, the store's Buy button.
    Ref<GameObject> ShopContainer;
    ObjectTemplate ShopItemTemplate;
    Ref<Button> BuyButton;

    void Awake() override;

    /// One button per colour, in order, under ShopContainer.
    void populateShop();
    /// Destroys every button of the page; the information text stays.
    void DePopulateShop();
    /// The purchase of this colour becomes the Buy button's action; the information text empties.
    void OnButtonClicked(float cost, const std::string& Itemname);
    /// Sells the colour when the balance covers it, else refuses with "Balence is low". A
    /// colour already owned is never charged for again: the press only shows the idle text.
    void BuyItem(float cost, const std::string& Itemname);
    void ButtonIdel();
    void BalenceLow();

  private:
    std::vector<ShopItems> shopItems;
};
