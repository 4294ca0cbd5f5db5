// The advertising service as the game sees it: placements that can be shown when ready, a
// full-screen show that reports how it closed, and a banner. Main thread only: a client calls
// every result handler on the main thread, from Tick.
#pragma once

#include <functional>
#include <string>
#include <string_view>

#include "platform/services/ShowResult.h"

/// Where the banner sits.
enum class BannerPosition { TopCenter, BottomCenter };

/// What a show is given: the handler called once, with the result, when it closes.
struct ShowOptions {
    std::function<void(ShowResult)> resultCallback;
};

class AdClient {
  public:
    virtual ~AdClient() = default;

    /// The engine's client, or a local client with its defaults when no engine runs.
    static AdClient& Current();
    static void SetCurrent(AdClient* client);

    /// Starts the client; asking again with the same arguments is accepted and changes nothing.
    virtual void Initialize(std::string_view gameId, bool testMode) = 0;
    virtual bool IsReady(std::string_view placementId) const = 0;
    /// Plays the placement full screen; `options.resultCallback` runs once when it closes, on
    /// the main thread, never from inside this call.
    virtual void Show(std::string_view placementId, ShowOptions options) = 0;
    virtual void BannerShow(std::string_view placementId) = 0;
    virtual void BannerSetPosition(BannerPosition position) = 0;
    /// Removes the banner from view; it is kept for the next BannerShow.
    virtual void BannerHide() = 0;

    /// True while a show covers the screen: game time holds and the sound ducks.
    virtual bool isShowing() const = 0;
    /// Once a frame, with real seconds: results of shows that closed are delivered here.
    virtual void Tick(float realSeconds) = 0;
};
