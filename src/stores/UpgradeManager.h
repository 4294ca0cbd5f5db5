// The upgrade page of the store: a button per upgrade with its level in tick marks and the
// price of the next level, which doubles with every purchase. A purchase rewrites the effect
// keys and reloads the scene, so the next run starts with the new effect.
#pragma once

#include <string>
#include <vector>

#include "platform/scene/Component.h"
#include "platform/scene/Scene.h"
#include "stores/Upgrade.h"

class Button;

class UpgradeManager : public Component {
  public:
    static Ref<UpgradeManager> instance;

    explicit UpgradeManager(std::vector<Upgrade> items = {}) : UpgradeItems(std::move(items)) {}

    std::vector<Upgrade> UpgradeItems;
    /// Set with the scene: the page's container, the item button (with a grid child for the
    /// ticks), the store's Buy button and one tick mark.
    Ref<GameObject> UpgradeContainer;
    ObjectTemplate UpgradeItemTemplate;
    Ref<Button> BuyButton;
    ObjectTemplate Ticks;

    void Awake() override;
    /// The Buy button starts on the idle action, the information text empty.
    void Start() override;

    /// One button per upgrade, in order. The first build after a purchase works out the next
    /// price (twice the last) and marks it done, so later builds never double it again.
    void populateUpgrade();
    /// Empties the information text, then destroys every button of the page.
    void DePopulateShop();
    /// The purchase of this upgrade at `cost` becomes the Buy button's action; `iteminfo` shows.
    void OnButtonClicked(float cost, const std::string& Itemname, const std::string& iteminfo);
    /// Raises the level by one when the balance covers `cost`, else refuses with "Balence is
    /// low". All of the purchase's writes land in this frame.
    void BuyItem(float cost, const std::string& Itemname);
    void ButtonIdel();
    void BalenceLow();
    static float MathAmount(float amount) { return amount + amount; }

  private:
    /// The definition named `name`, or null.
    const Upgrade* Find(const std::string& name) const;
};
