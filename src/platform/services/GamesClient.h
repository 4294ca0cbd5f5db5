// The games service as the game sees it: signing the player in and out, reporting scores to a
// leaderboard, and its leaderboard screen. Main thread only: completion handlers run once, on
// the main thread, from Tick, never inside the call that asked.
#pragma once

#include <cstdint>
#include <functional>
#include <string>
#include <string_view>
#include <vector>

/// How the client is set up; the game asks for the defaults.
struct GamesClientConfig {};

/// One row of a board as the service shows it.
struct BoardRow {
    int64_t rank = 0;
    std::string playerId;
    std::string name;
    int64_t level = 0;
    /// The service played the run again and reached this level.
    bool verified = false;
    /// The signed-in player's own row.
    bool self = false;
};

/// A board as fetched: the best rows, and the rows around the signed-in player (the player
/// included; empty when the player is not on it).
struct BoardPage {
    std::vector<BoardRow> top;
    std::vector<BoardRow> around;
    /// The last page fetched, shown because the service could not be reached.
    bool stale = false;
    /// When the page was fetched, in seconds since 1970.
    int64_t fetchedAt = 0;
};

class GamesClient {
  public:
    using Completion = std::function<void(bool success)>;
    /// A report's completion: on failure, `reason` says why in a few words.
    using ReportCompletion = std::function<void(bool success, const std::string& reason)>;
    /// A board's completion: on failure `page` is empty, or the last page kept (stale).
    using BoardCompletion =
        std::function<void(bool success, const BoardPage& page, const std::string& reason)>;
    /// A recording's completion: `replay` holds the replay file's bytes.
    using ReplayCompletion =
        std::function<void(bool success, const std::string& replay, const std::string& reason)>;

    virtual ~GamesClient() = default;

    /// The engine's client, or a local client with its defaults when no engine runs.
    static GamesClient& Current();
    static void SetCurrent(GamesClient* client);
    /// The name a new player shows on the boards until they choose one: "Player" and four
    /// digits, drawn from the device (never from the game's random source, which a run's
    /// replay must find untouched).
    static std::string NewPlayerName();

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
    /// Reports a run with its recording (the replay file's bytes); a service that verifies
    /// plays it again. Same completion rules as ReportScore.
    virtual void ReportRun(int64_t score, std::string_view leaderboardId, std::string replay,
                           ReportCompletion done) = 0;
    /// Fetches a board (`count` best rows and `radius` rows each side of the player).
    virtual void LoadBoard(std::string_view leaderboardId, int count, int radius,
                           BoardCompletion done) = 0;
    /// Fetches the recording behind a player's entry on a board.
    virtual void LoadReplay(std::string_view leaderboardId, std::string_view playerId,
                            ReplayCompletion done) = 0;
    /// The name the player shows on boards.
    virtual std::string PlayerName() const = 0;
    /// Changes the name the player shows; a refusal's reason says why in words.
    virtual void SetPlayerName(std::string name, ReportCompletion done) = 0;
    /// Shows the screen of the game's leaderboards.
    virtual void ShowLeaderboardUI() = 0;

    /// Once a frame: completion handlers of finished requests run here.
    virtual void Tick() = 0;
};
