// A local ad client that remembers which placements the game asked about and which it asked
// to show, so a test can tell the interstitial from the rewarded video and a show from none.
#pragma once

#include <string>
#include <string_view>
#include <utility>
#include <vector>

#include "platform/services/LocalAdClient.h"

class AdProbe : public LocalAdClient {
  public:
    explicit AdProbe(LocalAdClientDef def = {}) : LocalAdClient(std::move(def)) {}

    bool IsReady(std::string_view placementId) const override {
        asked_.emplace_back(placementId);
        return LocalAdClient::IsReady(placementId);
    }
    void Show(std::string_view placementId, ShowOptions options) override {
        shown_.emplace_back(placementId);
        LocalAdClient::Show(placementId, std::move(options));
    }

    /// Every placement asked about with IsReady, in order.
    const std::vector<std::string>& asked() const { return asked_; }
    /// Every placement asked to show, ready or not, in order.
    const std::vector<std::string>& shown() const { return shown_; }
    void Forget() {
        asked_.clear();
        shown_.clear();
    }

  private:
    mutable std::vector<std::string> asked_;
    std::vector<std::string> shown_;
};
