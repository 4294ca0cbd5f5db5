// The games service as the game sees it: signing the player in and out, reporting scores to a
// leaderboard, and its leaderboard screen. Main thread only: completion handlers run once, on
// the main thread, from Tick, never inside the call that asked.
#pragma once

#include <cstdint>
#include <functional>
#include <string>
#include <string_view>

/// How the client is set up; the game asks for the defaults.
struct GamesClientConfig {};

class GamesClient {
  public:
    using Completion = std::function<void(bool success)>;
    /// A report's completion: on failure, `reason` says why in a few words.
    using ReportCompletion = std::function<void(bool success, const std::string& reason)>;

    virtual ~GamesClient() = default;

    /// The engine's client, or a local client with its defaults when no engine runs.
    static GamesClient& Current();
    static void SetCurrent(GamesClient* client);

    virtual void Initialize(const GamesClientConfig& config) = 0;
    /// Makes the client the game's active games service.
    virtual void Activate() = 0;
    virtual void SetDebugLogging(bool on) = 0;
    /// Signs in; `silent` shows no user interface. `done` runs once.
    virtual void Authenticate(Completion done, bool silent) = 0;
    virtual bool IsAuthenticated() const = 0;
    virtual void SignOut() = 0;
    virtual void ReportScore(int64_t score, std::string_view leaderboardId,
                             ReportCompletion done) = 0;
    /// Shows the screen of the game's leaderboards.
    virtual void ShowLeaderboardUI() = 0;

    /// Once a frame: completion handlers of finished requests run here.
    virtual void Tick() = 0;
};
