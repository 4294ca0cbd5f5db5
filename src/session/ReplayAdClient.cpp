#include "session/ReplayAdClient.h"

void ReplayAdClient::Show(std::string_view, ShowOptions options) {
    failing_.push_back(std::move(options));
}

void ReplayAdClient::Tick(float) {
    if (failing_.empty()) return;
    std::vector<ShowOptions> closing;
    closing.swap(failing_);
    for (ShowOptions& show : closing)
        if (show.resultCallback) show.resultCallback(ShowResult::Failed);
}
