#include "services/AdNetworkManager.h"

#include "platform/device/DebugLog.h"
#include "platform/scene/SurvivorSingleton.h"
#include "platform/services/AdClient.h"

Ref<AdNetworkManager> AdNetworkManager::Instance;

void AdNetworkManager::Awake() {
    SurvivorSingleton::Claim(Instance, *this);
    // Every scene load asks, the copy that goes included; the client takes the same arguments
    // again without starting over.
    AdClient::Current().Initialize(gameID, testMode);
}

void AdNetworkManager::ShowRegularAd(ShowResultHandler callback) {
    ShowIfReady(regularPlacementid, std::move(callback));
}

void AdNetworkManager::ShowRewardAd(ShowResultHandler callback) {
    ShowIfReady(rewardedVideoPlacementid, std::move(callback));
}

void AdNetworkManager::ShowIfReady(const std::string& placement, ShowResultHandler callback) {
    AdClient& client = AdClient::Current();
    if (!client.IsReady(placement)) {
        Debug::Log("Ad is not ready");
        // Nothing shows; the caller still hears that its request is over.
        if (callback) callback(ShowResult::NotReady);
        return;
    }
    client.Show(placement, ShowOptions{.resultCallback = std::move(callback)});
}

// Readiness is tested before the first wait, so a ready banner shows at once; otherwise the loop
// has no time limit.
Routine AdNetworkManager::ShowBannerAd() {
    AdClient& client = AdClient::Current();
    while (!client.IsReady(BannerBeforeGame)) co_await WaitSeconds{0.5f};
    client.BannerShow(BannerBeforeGame);
}
