/*
 * Recomputes the effect values of owned upgrades from their saved levels, not from the values
 * already stored, so repeating the pass gives the same result. The definitions are copied in at
 * start, and the upgrade page runs the pass once a purchase has saved its new level. Each level is
 * read from the save and its effect key rewritten.
 */
#include "stores/UpgradeHandler.h"

#include "common/SaveKeys.h"
#include "common/SaveManager.h"
#include "game/GameManager.h"
#include "platform/storage/KeyValueStore.h"
#include "stores/UpgradeManager.h"

Ref<UpgradeHandler> UpgradeHandler::instance;

namespace {

void ApplyNow() {
    if (GameManager* gm = GameManager::instance.get()) gm->Upgrade();
}

}  // namespace

void UpgradeHandler::Awake() {
    if (!instance) instance = this;
}

void UpgradeHandler::Start() {
    if (UpgradeManager* manager = UpgradeManager::instance.get())
        UpgradeItems = manager->UpgradeItems;
    // Read here and after each purchase rather than every frame: only a purchase writes it,
    // and a store lookup by name has no place in the frame.
    amount = SaveManager::GetInt(SaveKeys::Drag);
}

void UpgradeHandler::UpgradeList() {
    const KeyValueStore& store = KeyValueStore::Current();
    for (const Upgrade& u : UpgradeItems) {
        // A missing level key means never bought, so its effect key is left untouched.
        if (!store.HasKey(u.UpgradeName)) continue;
        const int level = SaveManager::GetInt(u.UpgradeName);
        const std::string& name = u.UpgradeName;
        if (name == SaveKeys::DoubleMoney) {
            SaveManager::SaveFloat(SaveKeys::EzMoney, kMoneyPerLevel * static_cast<float>(level));
        } else if (name == SaveKeys::DragAmount) {
            // Saved before ApplyNow, which passes no value along. Level 3 stores 2 * 3 = 6.
            SaveManager::SaveInt(SaveKeys::Drag, addDrag(level));
            ApplyNow();
        } else if (name == SaveKeys::MutiplyXpAmount) {
            SaveManager::SaveInt(SaveKeys::XpAmount, Muti(level));
            ApplyNow();
        } else if (name == SaveKeys::Speed) {
            SaveManager::SaveFloat(SaveKeys::EzSpeed, kSpeedPerLevel * static_cast<float>(level));
        } else if (name == SaveKeys::SlowMotion) {
            SaveManager::SaveFloat(SaveKeys::Sm, kSlowMotionPerLevel * static_cast<float>(level));
        }
    }
    amount = SaveManager::GetInt(SaveKeys::Drag);
}
