// The game's front to advertising: starts the interstitial, the rewarded video and the banner,
// and turns a finished rewarded video into money for the run.
#pragma once

#include "platform/scene/Component.h"
#include "platform/services/ShowResult.h"

class Ads : public Component {
  public:
    /// Shows the interstitial if its placement is ready; otherwise logs "Ad is not ready" and
    /// nothing is shown.
    void PlayAd();
    /// Shows the rewarded video if its placement is ready; otherwise logs "Ad is not ready",
    /// and no result handler runs: the saved "Reward" stays for the next board.
    void PlayRewardAd();
    /// Shows the banner at the top centre once its placement is ready; this component owns the
    /// routine that waits for it.
    void PlayBanner();
    /// Hides the banner, which is kept for the next PlayBanner.
    void CloseBanner();
    /// Result handler of the interstitial; nothing follows from it.
    void OnAdClose(ShowResult result);
    /// Result handler of the rewarded video. Finished: the saved "Reward" (0 when absent) goes
    /// into the run's money, the board's money lines are refreshed and the key is deleted.
    /// Failed or skipped: one log line, nothing else changes.
    void OnRewardedAdClosed(ShowResult result);
};
