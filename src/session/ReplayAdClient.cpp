#include "session/ReplayAdClient.h"

#include <utility>

// Nothing of the local client's own timing is used: readiness comes from the recording.
ReplayAdClient::ReplayAdClient() : LocalAdClient(LocalAdClientDef{.readyDelay = 0.0f}) {}

void ReplayAdClient::SetFrame(bool held, const ReplayAdShow* began) {
    held_ = held;
    due_ = began;
    began_ = false;
}

bool ReplayAdClient::IsReady(std::string_view) const { return due_ != nullptr; }

void ReplayAdClient::Show(std::string_view placementId, ShowOptions options) {
    if (!due_) {
        LocalAdClient::Show(placementId, std::move(options));
        return;
    }
    const ReplayAdShow show = *due_;
    due_ = nullptr;
    began_ = true;
    BeginShow(placementId, std::move(options), show.skippable, show.seconds, show.number);
}
