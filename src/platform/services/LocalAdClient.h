// An advertising client that simulates an ad network on the device: a placement becomes ready
// some seconds after the client starts (and again after each show), a show is a countdown that
// a view draws as a full-screen card, skippable placements can be skipped, and the result goes
// to the show's handler once, from Tick. Switches make it behave like a failing network.
#pragma once

#include <functional>
#include <string>
#include <utility>
#include <vector>

#include "platform/services/AdClient.h"

struct LocalAdClientDef {
    /// Real seconds from Initialize (and from the end of a show) until a placement is ready.
    float readyDelay = 3.0f;
    /// Real seconds a show lasts.
    float showSeconds = 5.0f;
    /// Placements whose show offers a skip control.
    std::vector<std::string> skippable{};
    /// Testing: no placement ever becomes ready.
    bool neverReady = false;
    /// Testing: every show closes at once with Failed, showing nothing.
    bool failShows = false;
};

class LocalAdClient : public AdClient {
  public:
    explicit LocalAdClient(LocalAdClientDef def = {});

    void Initialize(std::string_view gameId, bool testMode) override;
    bool IsReady(std::string_view placementId) const override;
    void Show(std::string_view placementId, ShowOptions options) override;
    void BannerShow(std::string_view placementId) override;
    void BannerSetPosition(BannerPosition position) override;
    void BannerHide() override;
    bool isShowing() const override { return showing_; }
    void Tick(float realSeconds) override;

    /// The skip control of a skippable show: it closes with Skipped at the next Tick.
    void Skip();

    // What a view of the simulated network draws.
    const std::string& showingPlacement() const { return showPlacement_; }
    bool showSkippable() const { return showSkippable_; }
    /// Real seconds until the show finishes.
    float showRemaining() const { return showRemaining_; }
    /// Counts every show started, so a view can tell a new one from the one it drew.
    int showCount() const { return showCount_; }
    /// Real seconds a show lasts.
    float showSeconds() const { return def_.showSeconds; }
    bool bannerVisible() const { return bannerVisible_; }
    BannerPosition bannerPosition() const { return bannerPosition_; }
    const std::string& bannerPlacement() const { return bannerPlacement_; }
    bool initialized() const { return initialized_; }
    int initializeCount() const { return initializeCount_; }
    const std::string& gameId() const { return gameId_; }
    bool testMode() const { return testMode_; }

  protected:
    /// Puts up a show as given, whatever is ready: a client that plays back another's shows
    /// starts them with that one's length, skip and number.
    void BeginShow(std::string_view placementId, ShowOptions options, bool skippable, float seconds,
                   int number);

  private:
    struct Placement {
        std::string id;
        double readyAt;  // on the client's clock
    };
    const Placement* Find(std::string_view id) const;
    Placement& FindOrAdd(std::string_view id);
    void Close(ShowResult result);
    void Deliver(std::function<void(ShowResult)> handler, ShowResult result);

    LocalAdClientDef def_;
    double clock_ = 0.0;  // real seconds of Tick since construction
    bool initialized_ = false;
    double initializedAt_ = 0.0;
    int initializeCount_ = 0;
    std::string gameId_;
    bool testMode_ = false;
    std::vector<Placement> placements_;

    bool showing_ = false;
    std::string showPlacement_;
    bool showSkippable_ = false;
    float showRemaining_ = 0.0f;
    int showCount_ = 0;
    ShowOptions showOptions_;
    bool skipAsked_ = false;
    // Results waiting for the next Tick; handlers never run inside a call of the game's.
    std::vector<std::pair<std::function<void(ShowResult)>, ShowResult>> deliveries_;

    bool bannerVisible_ = false;
    BannerPosition bannerPosition_ = BannerPosition::BottomCenter;
    std::string bannerPlacement_;
};
