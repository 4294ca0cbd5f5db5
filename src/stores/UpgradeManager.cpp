/*
 * Builds the upgrade buttons from the save and carries out purchases in two clicks: one on an item
 * loads a purchase into the Buy button, one on Buy runs it. The save links a purchase to the next
 * build. The purchase stores the price paid and deletes the bought marker; the build that finds
 * the marker missing doubles that price for the new level and puts the marker back.
 */
#include "stores/UpgradeManager.h"

#include <algorithm>
#include <cmath>

#include "common/SaveKeys.h"
#include "common/SaveManager.h"
#include "platform/storage/KeyValueStore.h"
#include "platform/ui/Button.h"
#include "platform/ui/Image.h"
#include "platform/ui/Text.h"
#include "stores/StorePattern.h"
#include "stores/UpgradeHandler.h"
#include "ui/UiManager.h"

Ref<UpgradeManager> UpgradeManager::instance;

namespace {

constexpr glm::vec4 kBoughtTick{1.0f, 0.0f, 0.0f, 1.0f};

// What the doubling rule makes of the first price: the price of the purchase that raises the
// level from `level` to the next. Only a damaged save needs it; levels below 0 count as 0.
float RulePrice(const Upgrade& u, int level) {
    // A first price of 10 gives 10 at level 0 and 80 at level 3. The upper clamp limits the growth
    // a damaged level can cause.
    return std::ldexp(u.StartingPirce, std::clamp(level, 0, 64));
}

}  // namespace

void UpgradeManager::Awake() {
    if (!instance) instance = this;
}

void UpgradeManager::Start() {
    StorePattern::SetAction(BuyButton.get(), [self = Ref<UpgradeManager>(this)] {
        // The Buy button may hold this handler longer than the page exists, so the reference is
        // checked on each call.
        if (self) self->ButtonIdel();
    });
    if (UiManager* ui = UiManager::instance.get()) ui->Shop_Information("");
}

const Upgrade* UpgradeManager::Find(const std::string& name) const {
    for (const Upgrade& u : UpgradeItems)
        if (u.UpgradeName == name) return &u;
    return nullptr;
}

void UpgradeManager::populateUpgrade() {
    GameObject* container = UpgradeContainer.get();
    if (!container || !UpgradeItemTemplate) return;
    KeyValueStore& store = KeyValueStore::Current();
    for (const Upgrade& u : UpgradeItems) {
        GameObject& copy =
            StorePattern::Spawn(UpgradeItemTemplate, *container, "Upgrade " + u.UpgradeName);
        const ItemButtonParts parts = StorePattern::Parts(copy);
        if (parts.name) parts.name->SetText(u.UpgradeName);
        if (parts.icon) parts.icon->SetSprite(u.icon);
        // With upgradeAmount 5 and level 2, two ticks turn red and three keep the template's
        // colour. A level above upgradeAmount adds no extra ticks.
        const auto ticks = [&](int red) {
            if (!parts.grid || !Ticks) return;
            for (int i = 0; i < u.upgradeAmount; ++i) {
                GameObject& tick = StorePattern::Spawn(Ticks, *parts.grid, "Tick");
                if (i >= red) continue;
                if (Image* image = tick.GetComponentInChildren<Image>(true))
                    image->SetColour(kBoughtTick);
            }
        };
        // An empty priceKey stands for an upgrade never bought, which has no saved price yet. The
        // click handler outlives this loop pass, so it holds its own copies of the key, definition
        // and level.
        const auto select = [&](std::string priceKey, int level) {
            StorePattern::OnSelect(
                copy, parts,
                [self = Ref<UpgradeManager>(this), priceKey, u, level] {
                    // The price as saved at the moment of the click.
                    const float price =
                        priceKey.empty() ? u.StartingPirce
                                         : StorePattern::SavedPrice(priceKey, RulePrice(u, level));
                    if (self) self->OnButtonClicked(price, u.UpgradeName, u.Info);
                },
                BuyButton.get());
        };

        if (!store.HasKey(u.UpgradeName)) {
            if (parts.label) parts.label->SetText(StorePattern::PriceLabel(u.StartingPirce));
            ticks(0);
            select({}, 0);
            continue;
        }

        const int level = SaveManager::GetInt(u.UpgradeName);
        const std::string priceKey = SaveKeys::UpgradeCost(u.UpgradeName, level);
        float price = 0.0f;
        if (!store.HasKey(SaveKeys::UpgradeBought(u.UpgradeName))) {
            // The first build since the last purchase doubles the price paid for this level.
            const std::string paidKey =
                store.HasKey(priceKey) ? priceKey : SaveKeys::UpgradeCost(u.UpgradeName);
            // With a first price of 10, the first purchase leaves 10 under the key without a
            // level; if level 1 has no key yet, it gets 20. The second purchase leaves 20 under
            // level 2's key, which becomes 40 in place. The fallback uses level - 1 because it
            // replaces the price paid, before doubling.
            price = 2.0f * StorePattern::SavedPrice(paidKey, RulePrice(u, level - 1));
            // Doubling a huge saved price can overflow to infinity, which must not be written
            // back.
            if (!std::isfinite(price)) price = RulePrice(u, level);
            SaveManager::SaveFloat(priceKey, price);
            // Only the presence of this key is tested. It stops later builds from doubling again
            // until BuyItem deletes it.
            SaveManager::SaveString(SaveKeys::UpgradeBought(u.UpgradeName), "");
        } else {
            price = StorePattern::SavedPrice(priceKey, RulePrice(u, level));
        }
        if (parts.label) parts.label->SetText(StorePattern::PriceLabel(price));
        ticks(level);
        if (level < u.upgradeAmount) {
            select(priceKey, level);
        } else {
            // Fully upgraded, also when the content has fewer levels than were bought.
            if (parts.label) parts.label->SetText("");
            if (parts.button) parts.button->SetInteractable(false);
        }
    }
    StorePattern::ShowSelection(BuyButton.get());
}

void UpgradeManager::DePopulateShop() {
    if (UiManager* ui = UiManager::instance.get()) ui->Shop_Information("");
    StorePattern::Clear(UpgradeContainer.get());
}

void UpgradeManager::OnButtonClicked(float cost, const std::string& Itemname,
                                     const std::string& iteminfo) {
    // The cost is fixed at the moment of selection and travels with the action. OnSelect
    // highlights the item after this handler returns, once SetAction has cleared the old
    // highlight.
    StorePattern::SetAction(BuyButton.get(), [self = Ref<UpgradeManager>(this), cost, Itemname] {
        if (self) self->BuyItem(cost, Itemname);
    });
    if (UiManager* ui = UiManager::instance.get()) ui->Shop_Information(iteminfo);
}

void UpgradeManager::BuyItem(float cost, const std::string& Itemname) {
    const auto idle = [self = Ref<UpgradeManager>(this)] {
        if (self) self->ButtonIdel();
    };
    // A selection held across a purchase (the reload is 0.1 s away) or a level above the
    // content's maximum sells nothing more.
    const Upgrade* u = Find(Itemname);
    const bool full = u && SaveManager::GetInt(Itemname) >= u->upgradeAmount;
    // On false, MayBuy has already dealt with the Buy button and the message, and no level or
    // price has been written.
    if (!StorePattern::MayBuy(*this, BuyButton.get(), full, cost, idle, [this] { BalenceLow(); }))
        return;
    // Every write of the purchase happens in this one frame, so the save commits them together.
    KeyValueStore& store = KeyValueStore::Current();
    // If the marker stayed, the next build would take the price just paid as the next level's
    // price, without doubling it.
    store.DeleteKey(SaveKeys::UpgradeBought(Itemname));
    // Tested before any level is written, since saving the level creates this key and would hide a
    // first purchase.
    if (store.HasKey(Itemname)) {
        const int level = SaveManager::GetInt(Itemname);
        SaveManager::SaveInt(Itemname, level + 1);
        // Going from level 1 to 2 at 20 stores 20 under level 2's key, where the next build finds
        // it to double.
        SaveManager::SaveFloat(SaveKeys::UpgradeCost(Itemname, level + 1), cost);
    } else {
        SaveManager::SaveFloat(SaveKeys::UpgradeCost(Itemname), cost);
        SaveManager::SaveInt(Itemname, 1);
    }
    StorePattern::Pay(cost);
    // Another tap on Buy before the reload then finds the idle action, not this purchase.
    StorePattern::SetAction(BuyButton.get(), idle);
    UiManager* ui = UiManager::instance.get();
    if (ui) ui->OpenCloseShop(false);
    // Runs after the new level is saved, because it reads levels from the save, and before the
    // reset, so the next run finds the new effect values.
    if (UpgradeHandler* handler = UpgradeHandler::instance.get()) handler->UpgradeList();
    if (ui) ui->ResetGame();
}

void UpgradeManager::ButtonIdel() { StorePattern::ShowIdle(); }

void UpgradeManager::BalenceLow() { StorePattern::ShowBalenceLow(); }
