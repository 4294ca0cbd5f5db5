#include "game/PlayerStats.h"

#include "game/GameManager.h"
#include "game/GameMath.h"
#include "game/SaveManager.h"
#include "platform/scene/Scene.h"
#include "platform/storage/KeyValueStore.h"

Ref<PlayerStats> PlayerStats::instance;

void PlayerStats::Awake() {
    if (instance && instance.get() != this) {
        scene().Destroy(gameObject());
        return;
    }
    instance = this;
    scene().DontDestroyOnLoad(gameObject());
}

void PlayerStats::SaveStats() {
    GameManager* gm = GameManager::instance.get();
    if (!gm) return;
    Deaths += gm->deaths;
    OrbsHit += gm->orbs;
    XpCollected += gm->TotalXp;

    const KeyValueStore& store = KeyValueStore::Current();
    SaveManager::SaveInt("Deaths", gm->deaths + SaveManager::GetInt("Deaths"));
    SaveManager::SaveInt("OrbsHit", gm->orbs + SaveManager::GetInt("OrbsHit"));
    // Rounded again after the sum, so the saved total stays a whole number of hundredths.
    SaveManager::SaveFloat(
        "XpColllected",
        store.HasKey("XpColllected")
            ? GameMath::RoundToHundredths(gm->TotalXp + SaveManager::GetFloat("XpColllected"))
            : gm->TotalXp);
}
