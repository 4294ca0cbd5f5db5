/*
 * Start copies the shop's gadget list, then CheckForChange treats gadget names as store keys: a
 * key's presence means owned. The list only gates the work; the name constants decide which
 * content is switched on. Missing scene objects are skipped.
 */
#include "hazards/MoreFunItemsHandler.h"

#include "ball/Combo.h"
#include "common/SaveKeys.h"
#include "common/SaveManager.h"
#include "orbs/CollectableSpawnManager.h"
#include "platform/scene/Scene.h"
#include "platform/storage/KeyValueStore.h"
#include "stores/MoreFunItemManager.h"

namespace {

// The gadgets' names, as the gadget shop sells them and the save records them.
constexpr std::string_view kCombo = "Combo++";
constexpr std::string_view kMoreOrbs = MoreFunItemsHandler::kMoreOrbsGadget;
constexpr std::string_view kNebula = "Nebula???";
constexpr std::string_view kTeleport = "Teleportation???";

}  // namespace

void MoreFunItemsHandler::Start() {
    if (MoreFunItemManager* shop = MoreFunItemManager::instance.get()) MFI = shop->FunItems;
    CheckForChange();
}

void MoreFunItemsHandler::CheckForChange() {
    KeyValueStore& store = KeyValueStore::Current();
    bool anyOwned = false;
    // An empty MFI leaves this false, so nothing is switched on even if the store holds a gadget's
    // key.
    for (const MoreFunitems& item : MFI) anyOwned = anyOwned || store.HasKey(item.ItemName);
    if (!anyOwned) return;
    if (store.HasKey(kCombo))
        if (GameObject* ball = scene().Find("Ball"))
            if (Combo* combo = ball->GetComponent<Combo>()) combo->SetEnabled(true);
    // Saves the constant, not a sum, so a repeat call passes 200 again, not 400.
    if (store.HasKey(kMoreOrbs)) SaveManager::SaveInt(SaveKeys::MoreOrbs, kExtraOrbs);
    if (store.HasKey(kNebula))
        if (CollectableSpawnManager* spawner = CSM_Nublua.get()) spawner->SetEnabled(true);
    if (store.HasKey(kTeleport)) {
        // Pads register 0.1 s after starting, and only with a live manager, so it must be up by
        // then.
        if (GameObject* manager = Telelportmanager.get()) manager->SetActive(true);
        if (CollectableSpawnManager* spawner = CSM_Teleport.get()) spawner->SetEnabled(true);
    }
}
