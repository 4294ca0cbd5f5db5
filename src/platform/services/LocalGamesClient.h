// A games service on the device: the device's local player signs in, scores go to a score
// table in the save database, and the leaderboard screen is a request that a view of this
// client answers with a panel. A switch makes every report fail, as a network's might.
#pragma once

#include <functional>
#include <memory>
#include <string>
#include <utility>
#include <vector>

#include "platform/services/GamesClient.h"
#include "platform/storage/ScoreTable.h"

struct LocalGamesClientDef {
    /// Where scores are kept; defaults to memory.
    std::unique_ptr<ScoreTable> scores{};
    /// The signed-in player's name, as `keepName` kept it; empty makes a new player's
    /// (GamesClient::NewPlayerName), kept at once.
    std::string player{};
    /// Keeps the player's name (on the main thread), so the next start shows the same one.
    std::function<void(const std::string& name)> keepName{};
    /// Testing: every score report fails and keeps nothing.
    bool failReports = false;
    /// Seconds since 1970 for a report's date; defaults to the clock.
    std::function<int64_t()> now{};
};

class LocalGamesClient : public GamesClient {
  public:
    explicit LocalGamesClient(LocalGamesClientDef def = {});

    void Initialize(const GamesClientConfig& config) override;
    void Activate() override;
    void SetDebugLogging(bool on) override { debugLogging_ = on; }
    void Authenticate(Completion done, bool silent) override;
    bool IsAuthenticated() const override { return signedIn_; }
    void SignOut() override;
    void ReportScore(int64_t score, std::string_view leaderboardId, ReportCompletion done) override;
    /// Keeps the level as ReportScore does; the device keeps no recordings.
    void ReportRun(int64_t score, std::string_view leaderboardId, std::string replay,
                   ReportCompletion done) override;
    /// The device's table: its player is `self`, and no row is verified.
    void LoadBoard(std::string_view leaderboardId, int count, int radius,
                   BoardCompletion done) override;
    /// Fails: the device keeps no recordings.
    void LoadReplay(std::string_view leaderboardId, std::string_view playerId,
                    ReplayCompletion done) override;
    std::string PlayerName() const override { return player_; }
    /// Takes any name with a visible character, trimmed; later reports carry it.
    void SetPlayerName(std::string name, ReportCompletion done) override;
    void ShowLeaderboardUI() override;
    void Tick() override;

    // What a view of the local service draws.
    /// True from ShowLeaderboardUI until CloseLeaderboardUI.
    bool screenOpen() const { return screenOpen_; }
    void CloseLeaderboardUI() { screenOpen_ = false; }
    /// The kept scores of `leaderboardId`, best first.
    std::vector<ScoreRow> Top(std::string_view leaderboardId, int count) const;
    const std::string& player() const { return player_; }
    bool initialized() const { return initialized_; }
    bool active() const { return active_; }
    int interactiveSignIns() const { return interactiveSignIns_; }

  private:
    void Log(const std::string& line) const;
    void Complete(Completion done, bool success);
    void Complete(ReportCompletion done, bool success, std::string reason);
    void Defer(std::function<void()> complete);

    std::unique_ptr<ScoreTable> scores_;
    std::string player_;
    std::function<void(const std::string& name)> keepName_;
    bool failReports_;
    std::function<int64_t()> now_;
    bool initialized_ = false;
    bool active_ = false;
    bool debugLogging_ = false;
    bool signedIn_ = false;
    bool screenOpen_ = false;
    int interactiveSignIns_ = 0;
    // Handlers of finished requests with what they report, run at the next Tick.
    std::vector<std::function<void()>> completions_;
};
