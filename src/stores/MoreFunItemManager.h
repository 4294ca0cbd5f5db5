// The gadget page of the store ("Advanced"): a button per gadget, bought once; the purchase
// reloads the scene so the next run switches the gadget on.
#pragma once

#include <string>
#include <vector>

#include "platform/scene/Component.h"
#include "platform/scene/Scene.h"
#include "stores/MoreFunitems.h"

class Button;

class MoreFunItemManager : public Component {
  public:
    /// The gadget switches take FunItems through it.
    static Ref<MoreFunItemManager> instance;

    explicit MoreFunItemManager(std::vector<MoreFunitems> items = {})
        : FunItems(std::move(items)) {}

    std::vector<MoreFunitems> FunItems;
    /// Set with the scene: the page's container, the item button, the store's Buy button.
    Ref<GameObject> FunContainer;
    ObjectTemplate ShopItemTemplate;
    Ref<Button> BuyButton;

    void Awake() override;

    /// One button per gadget, in order, under FunContainer.
    void populateShop();
    /// Destroys every button of the page; the information text stays.
    void DePopulateShop();
    /// The purchase of this gadget becomes the Buy button's action; `info` shows.
    void OnButtonClicked(float cost, const std::string& Itemname, const std::string& info);
    /// Sells the gadget when the balance covers it (then the scene reloads), else refuses with
    /// "Balence is low". A gadget already owned is never charged for again.
    void BuyItem(float cost, const std::string& Itemname);
    void ButtonIdel();
    void BalenceLow();
};
