#include "services/Ads.h"

#include "common/SaveKeys.h"
#include "common/SaveManager.h"
#include "game/GameManager.h"
#include "platform/device/DebugLog.h"
#include "platform/storage/KeyValueStore.h"
#include "ui/UiManager.h"

// No advertising client is wired into the game yet, so no placement is ever ready: both shows
// end where a placement that is not ready ends them.
void Ads::PlayAd() { Debug::Log("Ad is not ready"); }

void Ads::PlayRewardAd() { Debug::Log("Ad is not ready"); }

void Ads::OnAdClose(ShowResult result) { (void)result; }

void Ads::OnRewardedAdClosed(ShowResult result) {
    switch (result) {
        case ShowResult::Failed:
            Debug::Log("Video FAiled");
            return;
        case ShowResult::Skipped:
            Debug::Log("ad was skiped");
            return;
        case ShowResult::Finished:
            break;
    }
    Debug::Log("Ad Finished, player rewarded");
    GameManager* gm = GameManager::instance.get();
    // With no run to pay into, the reward stays saved and is offered again on the next board.
    if (!gm) return;
    gm->MoneyMutiplyer += SaveManager::GetFloat(SaveKeys::Reward);
    if (UiManager* ui = UiManager::instance.get()) ui->MoneyUpdate();
    KeyValueStore::Current().DeleteKey(SaveKeys::Reward);
}
