/*
 * Runs the colour page of the store on top of StorePattern. A press on a swatch arms the shared
 * Buy button with that colour's purchase; pressing Buy runs BuyItem, which charges once and then
 * offers the new colour to wear. Like the gadget page, it relies on the Buy button holding a
 * single store action, so selecting another item replaces the pending purchase.
 */
#include "stores/Shop.h"

#include "common/SaveKeys.h"
#include "platform/ui/Button.h"
#include "platform/ui/Image.h"
#include "platform/ui/Text.h"
#include "stores/StorePattern.h"
#include "ui/UiManager.h"

Ref<Shop> Shop::instance;

namespace {

// The default colour is every player's from the first start, whoever has written its marker.
bool Owned(const std::string& name) {
    return name == SaveKeys::DefaultColour || StorePattern::Owns(name);
}

}  // namespace

void Shop::Awake() {
    if (!instance) instance = this;
}

void Shop::populateShop() {
    GameObject* container = ShopContainer.get();
    if (!container || !ShopItemTemplate) return;
    for (const ShopItems& s : shopItems) {
        // The "Colour " prefix separates these items from the gadget page's when the highlight is
        // looked up by name.
        GameObject& copy =
            StorePattern::Spawn(ShopItemTemplate, *container, "Colour " + s.ItemName);
        const ItemButtonParts parts = StorePattern::Parts(copy);
        if (parts.icon) parts.icon->SetColour(s.SpriteColour);
        if (parts.name) parts.name->SetText(s.ItemName);
        // An owned colour gets "Sold!" and no handler; the others get their price and a handler
        // with its own copies of cost and name.
        StorePattern::OfferOnce(copy, parts, Owned(s.ItemName), s.cost, BuyButton.get(),
                                [self = Ref<Shop>(this), cost = s.cost, name = s.ItemName] {
                                    if (self) self->OnButtonClicked(cost, name);
                                });
    }
    StorePattern::ShowSelection(BuyButton.get());
}

void Shop::DePopulateShop() { StorePattern::Clear(ShopContainer.get()); }

// Nothing is charged here. The empty text clears the description a previously selected gadget may
// have left.
void Shop::OnButtonClicked(float cost, const std::string& Itemname) {
    StorePattern::SelectOnce(
        BuyButton.get(),
        [self = Ref<Shop>(this), cost, Itemname] {
            if (self) self->BuyItem(cost, Itemname);
        },
        "");
}

void Shop::BuyItem(float cost, const std::string& Itemname) {
    const bool bought = StorePattern::BuyOnce(
        *this, BuyButton.get(), Owned(Itemname), cost, Itemname,
        [self = Ref<Shop>(this)] {
            if (self) self->ButtonIdel();
        },
        [this] { BalenceLow(); });
    // Both a refusal and an already owned colour end here, so the offer below follows only a
    // completed purchase.
    if (!bought) return;
    // The store has closed on the purchase: the colour is offered to wear at once.
    UiManager* ui = UiManager::instance.get();
    // The purchase carries just a name and a cost, so the swatch colour is looked up again by
    // name.
    for (const ShopItems& s : shopItems)
        if (ui && s.ItemName == Itemname) ui->OfferToWear(s.ItemName, s.SpriteColour);
}

void Shop::ButtonIdel() { StorePattern::ShowIdle(); }

void Shop::BalenceLow() { StorePattern::ShowBalenceLow(); }
