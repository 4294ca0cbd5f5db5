/*
 * Keeps two sets of totals fed by the same run figures: the fields in memory are added to
 * directly, while the stored ones are read, added to and written back. SaveStats takes the figures
 * from the live game manager, so they must be final by then. Each call adds them again, so it
 * belongs once at the end of a run.
 */
#include "game/PlayerStats.h"

#include "common/GameMath.h"
#include "common/SaveKeys.h"
#include "common/SaveManager.h"
#include "game/GameManager.h"
#include "platform/scene/SurvivorSingleton.h"
#include "platform/storage/KeyValueStore.h"

Ref<PlayerStats> PlayerStats::instance;

void PlayerStats::Awake() { SurvivorSingleton::Claim(instance, *this); }

void PlayerStats::SaveStats() {
    GameManager* gm = GameManager::instance.get();
    if (!gm) return;
    Deaths = GameMath::SaturatingAdd(Deaths, gm->deaths);
    OrbsHit = GameMath::SaturatingAdd(OrbsHit, gm->orbs);
    XpCollected += gm->TotalXp;

    const KeyValueStore& store = KeyValueStore::Current();
    // Built from the stored total, not from the field, which starts at 0 with the object: 40
    // stored and 1 death this run give 41.
    SaveManager::SaveInt(SaveKeys::Deaths, GameMath::SaturatingAdd(
                                               gm->deaths, SaveManager::GetInt(SaveKeys::Deaths)));
    SaveManager::SaveInt(SaveKeys::OrbsHit,
                         GameMath::SaturatingAdd(gm->orbs, SaveManager::GetInt(SaveKeys::OrbsHit)));
    // Rounded again after the sum, so the saved total stays a whole number of hundredths.
    SaveManager::SaveFloat("XpColllected",
                           store.HasKey(SaveKeys::XpColllected)
                               ? GameMath::RoundToHundredths(
                                     gm->TotalXp + SaveManager::GetFloat(SaveKeys::XpColllected))
                               : gm->TotalXp);
}
