#include "services/Ads.h"

#include "common/SaveKeys.h"
#include "common/SaveManager.h"
#include "game/GameManager.h"
#include "platform/device/DebugLog.h"
#include "platform/services/AdClient.h"
#include "platform/storage/KeyValueStore.h"
#include "services/AdNetworkManager.h"
#include "ui/UiManager.h"

// The handlers hold this component only weakly: a show that closes after its scene was
// reloaded finds it gone and changes nothing; a reward not paid stays saved for the next board.
void Ads::PlayAd() {
    AdNetworkManager* network = AdNetworkManager::Instance.get();
    if (!network) return;
    network->ShowRegularAd([self = Ref<Ads>(this)](ShowResult result) {
        if (Ads* ads = self.get()) ads->OnAdClose(result);
    });
}

void Ads::PlayRewardAd() {
    AdNetworkManager* network = AdNetworkManager::Instance.get();
    if (!network) return;
    network->ShowRewardAd([self = Ref<Ads>(this)](ShowResult result) {
        if (Ads* ads = self.get()) ads->OnRewardedAdClosed(result);
    });
}

void Ads::PlayBanner() {
    if (AdNetworkManager* network = AdNetworkManager::Instance.get())
        StartRoutine(network->ShowBannerAd());
    AdClient::Current().BannerSetPosition(BannerPosition::TopCenter);
}

void Ads::CloseBanner() { AdClient::Current().BannerHide(); }

void Ads::OnAdClose(ShowResult result) { (void)result; }

void Ads::OnRewardedAdClosed(ShowResult result) {
    switch (result) {
        case ShowResult::Failed:
            Debug::Log("Video FAiled");
            return;
        case ShowResult::Skipped:
            Debug::Log("ad was skiped");
            return;
        case ShowResult::NotReady:
            // Nothing showed and "Ad is not ready" is already in the log: the reward stays.
            return;
        case ShowResult::Finished:
            break;
    }
    Debug::Log("Ad Finished, player rewarded");
    GameManager* gm = GameManager::instance.get();
    // With no run to pay into, the reward stays saved and is offered again on the next board.
    if (!gm) return;
    const float reward = SaveManager::GetFloat(SaveKeys::Reward);
    gm->MoneyMutiplyer += reward;
    if (UiManager* ui = UiManager::instance.get()) {
        ui->MoneyUpdate();
        ui->RewardLanded(reward);
    }
    KeyValueStore::Current().DeleteKey(SaveKeys::Reward);
}
