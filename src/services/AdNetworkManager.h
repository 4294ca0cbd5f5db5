// Connects the game to the advertising service: starts the client, owns the placements, and
// shows one only when the client says it is ready. One per process: the first survives every
// reload, and the copy a reloaded scene brings removes itself.
#pragma once

#include <functional>
#include <string>
#include <utility>

#include "platform/routine/Routine.h"
#include "platform/scene/Component.h"
#include "platform/services/ShowResult.h"

/// The identifiers a manager is made with, from the service settings.
struct AdNetworkIds {
    std::string gameID;
    bool testMode = true;
    std::string regularPlacementid;
    std::string rewardedVideoPlacementid;
    std::string BannerBeforeGame;
};

class AdNetworkManager : public Component {
  public:
    using ShowResultHandler = std::function<void(ShowResult)>;

    static Ref<AdNetworkManager> Instance;

    /// Given at construction, since Awake already starts the client with them.
    explicit AdNetworkManager(AdNetworkIds ids = {})
        : gameID(std::move(ids.gameID)),
          testMode(ids.testMode),
          regularPlacementid(std::move(ids.regularPlacementid)),
          rewardedVideoPlacementid(std::move(ids.rewardedVideoPlacementid)),
          BannerBeforeGame(std::move(ids.BannerBeforeGame)) {}

  private:
    std::string gameID;
    bool testMode = true;
    std::string regularPlacementid;
    std::string rewardedVideoPlacementid;
    std::string BannerBeforeGame;

  public:
    /// Claims Instance (or removes its own object), then asks the client to start; a copy that
    /// removes itself asks too.
    void Awake() override;

    /// Shows the interstitial if ready; otherwise logs "Ad is not ready", shows nothing and runs
    /// `callback` at once with ShowResult::NotReady.
    void ShowRegularAd(ShowResultHandler callback);
    /// The same for the rewarded video.
    void ShowRewardAd(ShowResultHandler callback);
    /// Shows the banner as soon as its placement is ready, trying every 0.5 s. The caller owns
    /// the routine: it ends with a shown banner or with its owner.
    Routine ShowBannerAd();

  private:
    void ShowIfReady(const std::string& placement, ShowResultHandler callback);
};
