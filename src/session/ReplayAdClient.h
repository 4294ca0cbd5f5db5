// The advertising client of a replay: no placement is ever ready, and a show covers the
// screen exactly in the frames where the recorded run's did, since a run's holds are part of
// what it played.
#pragma once

#include <vector>

#include "platform/services/AdClient.h"

class ReplayAdClient : public AdClient {
  public:
    /// Whether a show covers the screen in the next frame.
    void SetShowing(bool showing) { showing_ = showing; }

    void Initialize(std::string_view, bool) override {}
    bool IsReady(std::string_view) const override { return false; }
    /// Nothing to show: the show fails at the next Tick, as one of a network with no fill.
    void Show(std::string_view placementId, ShowOptions options) override;
    void BannerShow(std::string_view) override {}
    void BannerSetPosition(BannerPosition) override {}
    void BannerHide() override {}
    bool isShowing() const override { return showing_; }
    void Tick(float realSeconds) override;

  private:
    bool showing_ = false;
    std::vector<ShowOptions> failing_;
};
