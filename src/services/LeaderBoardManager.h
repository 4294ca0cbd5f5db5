// Connects the game to the games service: a silent sign-in at start, the sign-in/sign-out
// toggle, the highest level's submission and the leaderboard screen. One per process: the first
// survives every reload, and the copy a reloaded scene brings removes itself.
#pragma once

#include <string_view>

#include "platform/scene/Component.h"

class LeaderBoardManager : public Component {
  public:
    static Ref<LeaderBoardManager> instance;

    void Awake() override;
    /// Sets the client up with its defaults and signs in silently.
    void Start() override;

    /// Signs out when signed in; otherwise starts an interactive sign-in.
    void Login();
    /// Completion of both sign-ins; the client's state is all that counts. A failure logs a
    /// line and nothing else.
    void SignInCallback(bool success);
    /// Reports the saved "Level" to the highest-level leaderboard, signed in or not; a failed
    /// report logs "Faliure" with the client's reason beside it. Called at the game over.
    void AddHighLevelToLeaderBoard();
    /// Reports a run that reached `level` to `leaderboardId` ("daily-YYYY-MM-DD" for the daily
    /// run), with its recording when the session records runs: the run is kept with the game
    /// over's commit and the client retries it as it sees fit. Called in the game over's frame.
    void SubmitRun(int level, std::string_view leaderboardId);
    /// Opens the leaderboard screen while signed in; otherwise does nothing.
    void ShowLeaderBoard();
};
