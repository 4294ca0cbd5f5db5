// A games service on a server over HTTP: signing in registers an anonymous player once and keeps
// its token, scores and runs go to the server's boards. Requests travel through a transport
// (libcurl natively, fetch in the browser); their handlers run on the main thread from Tick, so
// a frame never waits for the network.
#pragma once

#include <chrono>
#include <cstdint>
#include <functional>
#include <map>
#include <memory>
#include <nlohmann/json.hpp>
#include <optional>
#include <string>
#include <vector>

#include "platform/services/GamesClient.h"
#include "platform/services/HttpTransport.h"
#include "platform/storage/RunQueue.h"

struct HttpGamesClientDef {
    /// The server's address, as "http://host:port" or "https://host", without a path.
    std::string server{};
    /// The player's token from an earlier sign-in; empty registers a new player.
    std::string token{};
    /// Keeps a token the server gave (on the main thread), so the next start signs in as the
    /// same player. Never logged.
    std::function<void(const std::string& token)> keepToken{};
    /// The name the player shows on the boards (as `keepName` gave it); empty makes one for a
    /// new player: "Player" and four digits.
    std::string name{};
    /// Keeps the name the server took (on the main thread), so the next start shows it.
    std::function<void(const std::string& name)> keepName{};
    /// The server's board of each leaderboard the game reports to; others go as they are.
    std::map<std::string, std::string, std::less<>> boards{};
    /// Seconds a request may take in all, and to connect (for the platform's own transport).
    long timeoutSeconds = 10;
    long connectSeconds = 5;
    /// How requests travel; empty takes the platform's own.
    std::unique_ptr<HttpTransport> transport{};
    /// Where reported runs wait until the server has taken them; empty keeps them in memory.
    std::unique_ptr<RunQueue> runs{};
    /// A run the server could not take now (down, busy, failing) is sent again after
    /// `retryFirstMs`, then twice as long each time up to `retryMaxMs`.
    long retryFirstMs = 2000;
    long retryMaxMs = 300000;
    /// How a reported run's fate is asked after: first after `pollFirstMs`, then twice as long
    /// each time up to `pollMaxMs`, for `pollSeconds` in all.
    long pollFirstMs = 500;
    long pollMaxMs = 8000;
    long pollSeconds = 120;
    /// The last page fetched of the latest boards, shown when the server cannot be reached:
    /// the text `keepPages` gave (JSON), or empty.
    std::string pages{};
    /// Keeps the last pages (on the main thread) after each board fetched: a few KiB at most.
    std::function<void(const std::string& pages)> keepPages{};
};

class HttpGamesClient : public GamesClient {
  public:
    using Reply = HttpResponse;

    explicit HttpGamesClient(HttpGamesClientDef def);
    HttpGamesClient(const HttpGamesClient&) = delete;
    HttpGamesClient& operator=(const HttpGamesClient&) = delete;

    void Initialize(const GamesClientConfig& config) override;
    void Activate() override;
    void SetDebugLogging(bool on) override { debugLogging_ = on; }
    void Authenticate(Completion done, bool silent) override;
    bool IsAuthenticated() const override { return signedIn_; }
    void SignOut() override;
    void ReportScore(int64_t score, std::string_view leaderboardId, ReportCompletion done) override;
    /// Keeps the run with the next commit of the save, then sends it: it waits until the server
    /// has taken it (or refused it for good), through failures and restarts. Succeeds once
    /// the server has played the run again and verified it; fails with the server's reason
    /// when it refused it, when it was still being checked after `pollSeconds`, or, saying
    /// that it is kept, when the server could not take it yet. Signed out, nothing is kept.
    void ReportRun(int64_t score, std::string_view leaderboardId, std::string replay,
                   ReportCompletion done) override;
    /// Unreachable, it hands the board's last page back marked stale, as a failure.
    void LoadBoard(std::string_view leaderboardId, int count, int radius,
                   BoardCompletion done) override;
    void LoadReplay(std::string_view leaderboardId, std::string_view playerId,
                    ReplayCompletion done) override;
    std::string PlayerName() const override { return name_; }
    void SetPlayerName(std::string name, ReportCompletion done) override;
    void ShowLeaderboardUI() override;
    void Tick() override;

    bool screenOpen() const { return screenOpen_; }
    void CloseLeaderboardUI() { screenOpen_ = false; }
    /// True while a request is on its way, waits for its next try, or its handler has yet to
    /// run.
    bool busy() const { return outstanding_ > 0 || !timers_.empty(); }
    /// The runs waiting for the server.
    const RunQueue& runs() const { return *runs_; }
    const std::string& server() const { return server_; }
    const std::string& name() const { return name_; }

  private:
    void Send(std::string method, std::string path, std::string body, bool withToken,
              std::function<void(const Reply&)> done);
    void Register(std::function<void(bool ok, const std::string& reason)> done);
    void Submit(int64_t score, std::string board, bool mayRegister, ReportCompletion done);
    /// Sends the oldest waiting run, unless one is on its way or a retry is due later.
    void Drain();
    void Deliver(int64_t id, bool mayRegister);
    void Delivered(int64_t id, const Reply& reply, bool mayRegister);
    void RetryLater(long retryAfterSeconds);
    ReportCompletion TakeCompletion(int64_t id);
    void PollRun(std::string submission, long delayMs, std::chrono::steady_clock::time_point giveUp,
                 ReportCompletion done);
    void LoadAround(std::string board, int radius, BoardPage page, BoardCompletion done);
    void FinishBoard(const std::string& board, BoardPage page, BoardCompletion done);
    void ServeKept(const std::string& board, const std::string& reason, BoardCompletion done);
    std::string BoardOf(std::string_view leaderboardId) const;
    /// Runs `then` from the first Tick after `delayMs`.
    void Later(long delayMs, std::function<void()> then);
    void Log(const std::string& line) const;

    std::string server_;
    std::string token_;
    std::string name_;
    std::function<void(const std::string&)> keepToken_;
    std::function<void(const std::string&)> keepName_;
    std::map<std::string, std::string, std::less<>> boards_;
    bool initialized_ = false;
    bool debugLogging_ = false;
    bool signedIn_ = false;
    // Signed out by the player: runs are neither kept nor sent until the next sign-in.
    bool signedOut_ = false;
    bool screenOpen_ = false;
    std::vector<Completion> signInWaiters_;
    int outstanding_ = 0;
    std::string playerId_;
    long pollFirstMs_;
    long pollMaxMs_;
    long pollSeconds_;
    // Each kept board's last page, as JSON.
    std::map<std::string, nlohmann::json, std::less<>> pages_;
    std::function<void(const std::string&)> keepPages_;
    // Waits (a run's next poll) on the main thread, so no transport needs timers of its own.
    std::vector<std::pair<std::chrono::steady_clock::time_point, std::function<void()>>> timers_;
    // Handlers with nothing to send, run at the next Tick.
    std::vector<std::function<void(const Reply&)>> immediate_;
    std::unique_ptr<HttpTransport> transport_;
    std::unique_ptr<RunQueue> runs_;
    // The completions of this session's runs, by run id.
    std::map<int64_t, ReportCompletion> runDone_;
    bool delivering_ = false;
    long retryFirstMs_;
    long retryMaxMs_;
    long retryMs_;
    // When the next try of a run the server could not take is due; not counted as busy.
    std::optional<std::chrono::steady_clock::time_point> retryAt_;
};
