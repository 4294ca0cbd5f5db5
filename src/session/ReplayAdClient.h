// The advertising client of a replay: a placement is ready exactly in the frames where the
// recorded run's client began a show, which then plays as that one did (its length, its skip,
// its place among the session's shows), so the scene's view draws the same card; and a show
// holds game time exactly in the frames where the recorded run's did, since a run's holds are
// part of what it played.
#pragma once

#include <string_view>

#include "platform/services/LocalAdClient.h"
#include "session/Replay.h"

class ReplayAdClient : public LocalAdClient {
  public:
    ReplayAdClient();

    /// The recorded frame about to play: whether a show held it, and the show the run's
    /// client began in it (null: none). `began` must outlive the frame.
    void SetFrame(bool held, const ReplayAdShow* began);

    bool IsReady(std::string_view placementId) const override;
    /// The frame's recorded show; asked for anything else, the show fails at the next Tick,
    /// as one of a network with no fill.
    void Show(std::string_view placementId, ShowOptions options) override;
    /// The recorded hold, and from the moment the frame's show began, that show.
    bool isShowing() const override { return held_ || began_; }

  private:
    bool held_ = false;
    const ReplayAdShow* due_ = nullptr;
    bool began_ = false;
};
