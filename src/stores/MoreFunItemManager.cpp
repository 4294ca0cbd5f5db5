/*
 * Runs the gadget page of the store on top of StorePattern. populateShop spawns the buttons;
 * pressing one only arms the shared Buy button, and pressing Buy then runs BuyItem, which charges,
 * records ownership and resets the game. The Buy button holds one store action at a time, so the
 * latest selection, from whichever page, is the one that sells.
 */
#include "stores/MoreFunItemManager.h"

#include "platform/ui/Button.h"
#include "platform/ui/Image.h"
#include "platform/ui/Text.h"
#include "stores/StorePattern.h"
#include "ui/UiManager.h"

Ref<MoreFunItemManager> MoreFunItemManager::instance;

void MoreFunItemManager::Awake() {
    if (!instance) instance = this;
}

void MoreFunItemManager::populateShop() {
    GameObject* container = FunContainer.get();
    if (!container || !ShopItemTemplate) return;
    for (const MoreFunitems& g : FunItems) {
        // The "Gadget " prefix keeps this item's name distinct from a colour's of the same
        // ItemName, which matters because StorePattern::ShowSelection finds the highlighted item
        // by object name.
        GameObject& copy =
            StorePattern::Spawn(ShopItemTemplate, *container, "Gadget " + g.ItemName);
        const ItemButtonParts parts = StorePattern::Parts(copy);
        if (parts.icon) parts.icon->SetSprite(g.icon);
        if (parts.name) parts.name->SetText(g.ItemName);
        StorePattern::OfferOnce(copy, parts, StorePattern::Owns(g.ItemName), g.StartingPirce,
                                BuyButton.get(),
                                [self = Ref<MoreFunItemManager>(this), cost = g.StartingPirce,
                                 name = g.ItemName, info = g.Info] {
                                    if (self) self->OnButtonClicked(cost, name, info);
                                });
    }
    // Runs after the loop because fresh copies start with their highlight off; an item still
    // recorded on the Buy button is lit again here.
    StorePattern::ShowSelection(BuyButton.get());
}

void MoreFunItemManager::DePopulateShop() { StorePattern::Clear(FunContainer.get()); }

void MoreFunItemManager::OnButtonClicked(float cost, const std::string& Itemname,
                                         const std::string& info) {
    StorePattern::SelectOnce(
        BuyButton.get(),
        [self = Ref<MoreFunItemManager>(this), cost, Itemname] {
            if (self) self->BuyItem(cost, Itemname);
        },
        info);
}

// Ownership is read again at the moment of purchase, as it may have changed since the button was
// armed. The idle handler stays on the Buy button after this call and so holds a Ref; the
// low-balance one is only called during BuyOnce, so a plain `this` is enough.
void MoreFunItemManager::BuyItem(float cost, const std::string& Itemname) {
    const bool bought = StorePattern::BuyOnce(
        *this, BuyButton.get(), StorePattern::Owns(Itemname), cost, Itemname,
        [self = Ref<MoreFunItemManager>(this)] {
            if (self) self->ButtonIdel();
        },
        [this] { BalenceLow(); });
    // The gadget switches read what is owned when the scene starts: the next run has it.
    if (bought)
        if (UiManager* ui = UiManager::instance.get()) ui->ResetGame();
}

void MoreFunItemManager::ButtonIdel() { StorePattern::ShowIdle(); }

void MoreFunItemManager::BalenceLow() { StorePattern::ShowBalenceLow(); }
