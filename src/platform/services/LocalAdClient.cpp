/*
 * Simulates an ad network on one clock that only Tick advances, so readiness and countdowns move
 * only while Tick is called. A show moves from BeginShow to Close, which runs inside Tick and sets
 * when that placement is ready again. Results are queued by Deliver and handed out at the end of
 * Tick, so a handler never runs inside Show or Skip.
 */
#include "platform/services/LocalAdClient.h"

#include <algorithm>
#include <cmath>

#include "platform/core/ServiceSlot.h"

namespace {
ServiceSlot<AdClient, LocalAdClient> g_current;
}

AdClient& AdClient::Current() { return g_current.Get(); }
void AdClient::SetCurrent(AdClient* client) { g_current.Set(client); }

LocalAdClient::LocalAdClient(LocalAdClientDef def) : def_(std::move(def)) {
    // An infinite delay also becomes 0, which means ready at once rather than never; neverReady is
    // the switch for that.
    if (!std::isfinite(def_.readyDelay) || def_.readyDelay < 0.0f) def_.readyDelay = 0.0f;
    if (!std::isfinite(def_.showSeconds) || def_.showSeconds < 0.0f) def_.showSeconds = 0.0f;
}

void LocalAdClient::Initialize(std::string_view gameId, bool testMode) {
    // Repeated calls are still counted, but the first call's game id, test mode and start time
    // stay.
    ++initializeCount_;
    if (initialized_) return;
    initialized_ = true;
    initializedAt_ = clock_;
    gameId_ = std::string(gameId);
    testMode_ = testMode;
}

const LocalAdClient::Placement* LocalAdClient::Find(std::string_view id) const {
    for (const Placement& p : placements_)
        if (p.id == id) return &p;
    return nullptr;
}

// The reference points into a vector, so use it before another placement is added.
LocalAdClient::Placement& LocalAdClient::FindOrAdd(std::string_view id) {
    for (Placement& p : placements_)
        if (p.id == id) return p;
    // A placement not asked about before loads from the client's start, as a network's would.
    placements_.push_back({std::string(id), initializedAt_ + static_cast<double>(def_.readyDelay)});
    return placements_.back();
}

bool LocalAdClient::IsReady(std::string_view placementId) const {
    if (!initialized_ || def_.neverReady || showing_) return false;
    const Placement* p = Find(placementId);
    // Only Close adds records, so a placement not yet shown is timed from the start: initialized
    // at 2 s with a delay of 3 s, it is ready at 5 s.
    const double readyAt = p ? p->readyAt : initializedAt_ + static_cast<double>(def_.readyDelay);
    return clock_ >= readyAt;
}

void LocalAdClient::Show(std::string_view placementId, ShowOptions options) {
    // Asked for what is not ready, or over a show that is up: it fails, as a network's would.
    if (def_.failShows || !IsReady(placementId)) {
        Deliver(std::move(options.resultCallback), ShowResult::Failed);
        return;
    }
    const bool skippable = std::find(def_.skippable.begin(), def_.skippable.end(), placementId) !=
                           def_.skippable.end();
    BeginShow(placementId, std::move(options), skippable, def_.showSeconds, showCount_ + 1);
}

void LocalAdClient::BeginShow(std::string_view placementId, ShowOptions options, bool skippable,
                              float seconds, int number) {
    showing_ = true;
    showPlacement_ = std::string(placementId);
    showSkippable_ = skippable;
    showRemaining_ = seconds;
    showOptions_ = std::move(options);
    // Close leaves this flag set after a skip; without the reset the next show would end as
    // skipped at its first Tick.
    skipAsked_ = false;
    showCount_ = number;
}

void LocalAdClient::Skip() {
    if (showing_ && showSkippable_) skipAsked_ = true;
}

void LocalAdClient::Close(ShowResult result) {
    showing_ = false;
    // The next one of this placement loads after the show, as the first one did.
    FindOrAdd(showPlacement_).readyAt = clock_ + static_cast<double>(def_.readyDelay);
    Deliver(std::move(showOptions_.resultCallback), result);
    showOptions_ = {};
}

void LocalAdClient::Deliver(std::function<void(ShowResult)> handler, ShowResult result) {
    if (handler) deliveries_.emplace_back(std::move(handler), result);
}

void LocalAdClient::Tick(float realSeconds) {
    if (std::isfinite(realSeconds) && realSeconds > 0.0f)
        clock_ += static_cast<double>(realSeconds);
    if (showing_) {
        // The skip is tested before the countdown, so a skip asked for in the show's last frame
        // still gives Skipped.
        if (skipAsked_) {
            Close(ShowResult::Skipped);
        } else {
            showRemaining_ -= std::isfinite(realSeconds) ? std::max(realSeconds, 0.0f) : 0.0f;
            // A 5 s show ticked by 2 s goes 3, 1, -1 and finishes on the third Tick, with the
            // remainder set to 0 for the view.
            if (showRemaining_ <= 0.0f) {
                showRemaining_ = 0.0f;
                Close(ShowResult::Finished);
            }
        }
    }
    if (deliveries_.empty()) return;
    // A handler may start another show; its result waits for the next Tick.
    auto due = std::move(deliveries_);
    deliveries_.clear();
    for (auto& [handler, result] : due) handler(result);
}

void LocalAdClient::BannerShow(std::string_view placementId) {
    bannerVisible_ = true;
    bannerPlacement_ = std::string(placementId);
}

void LocalAdClient::BannerSetPosition(BannerPosition position) { bannerPosition_ = position; }

void LocalAdClient::BannerHide() { bannerVisible_ = false; }
