/*
 * Keeps the player's place on a ladder of orb targets. The place and the progress live in the
 * save, and Progression is a copy refreshed by Start and UpdateChallenge. Start shows the current
 * rung; UpdateChallenge compares progress with the target and lets CompleteChallenge move the
 * saved index on.
 */
#include "economy/ChallengeManager.h"

#include <string>

#include "common/SaveKeys.h"
#include "common/SaveManager.h"
#include "platform/device/DebugLog.h"
#include "platform/storage/KeyValueStore.h"
#include "platform/ui/Image.h"
#include "ui/UiManager.h"

// The result runs from 0 to the ladder's length inclusive, and the length itself means finished,
// so callers compare before indexing. A saved 12 on a ladder of 10 gives 10.
int ChallengeManager::SavedIndex() const {
    const int index = SaveManager::GetInt(SaveKeys::Challenge);
    const int length = static_cast<int>(challengeItems.size());
    // A ladder that shrank since the save was written is climbed to its end: the player keeps
    // what was unlocked and sees no challenge that no longer exists. A negative index can only
    // come from a damaged save and starts the ladder again.
    if (index > length) return length;
    return index < 0 ? 0 : index;
}

void ChallengeManager::Start() {
    KeyValueStore& store = KeyValueStore::Current();
    int index = 0;
    if (store.HasKey(SaveKeys::Challenge)) {
        if (store.HasKey(SaveKeys::Challenge_Progression))
            Progression = SaveManager::GetInt(SaveKeys::Challenge_Progression);
        index = SavedIndex();
    }
    // Progression has to be loaded by now, as this call displays it. It also sets NoMoreChallenge,
    // which the reveal below tests.
    CallChallenge(index);
    // A missing progress key marks a fresh rung: CompleteChallenge deletes the key and the next
    // game over writes it again, even for a run without orbs.
    if (!store.HasKey(SaveKeys::Challenge_Progression) && !NoMoreChallenge)
        if (UiManager* ui = UiManager::instance.get()) StartRoutine(ui->ChallengeAnimtion());
}

// `challengenum` must not be negative, since only the upper end is checked before indexing.
void ChallengeManager::CallChallenge(int challengenum) {
    if (challengenum >= static_cast<int>(challengeItems.size())) {
        NoMoreChallenges();
        return;
    }
    const Challenge& c = challengeItems[static_cast<size_t>(challengenum)];
    if (UiManager* ui = UiManager::instance.get())
        ui->ChallengeUpdate(c.ChallengeName, std::to_string(Progression), c.Value);
    if (Image* icon = UnlockIcon.get()) icon->SetSprite(c.UnlockItem);
    SaveManager::SaveInt(SaveKeys::Challenge, challengenum);
    // Content keeps targets positive; a zero one still never divides by zero here.
    ReturnChallengeBarAmount(
        c.Value > 0 ? static_cast<float>(Progression) / static_cast<float>(c.Value) : 1.0f);
}

void ChallengeManager::UpdateChallenge() {
    Progression = SaveManager::GetInt(SaveKeys::Challenge_Progression);
    const int index = SavedIndex();
    if (index == static_cast<int>(challengeItems.size())) {
        NoMoreChallenges();
        // Drops the orbs that game over has just added, as no rung is left to count them.
        KeyValueStore::Current().DeleteKey(SaveKeys::Challenge_Progression);
        Progression = 0;
        return;
    }
    // Climbs one rung at most; with 45 orbs on a target of 40 the surplus 5 are lost.
    if (Progression >= challengeItems[static_cast<size_t>(index)].Value) CompleteChallenge();
}

void ChallengeManager::CompleteChallenge() {
    const int index = SavedIndex();
    if (index >= static_cast<int>(challengeItems.size())) return;
    const Challenge& c = challengeItems[static_cast<size_t>(index)];
    SaveManager::SaveString(c.UnlockName, c.UnlockName);
    // After the last rung this stores the ladder's length, the value read back as finished.
    SaveManager::SaveInt(SaveKeys::Challenge, index + 1);
    KeyValueStore::Current().DeleteKey(SaveKeys::Challenge_Progression);
    DebugLog::Current().Log(std::to_string(index + 1));
    Progression = 0;
}

void ChallengeManager::NoMoreChallenges() {
    NoMoreChallenge = true;
    if (UiManager* ui = UiManager::instance.get()) ui->NoMoreChallenges();
}

void ChallengeManager::ReturnChallengeBarAmount(float amount) {
    if (Image* bar = ChallengeBar.get()) bar->SetFillAmount(amount);
}
