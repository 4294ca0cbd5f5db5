// A games service on a server over HTTP: signing in registers an anonymous player once and keeps
// its token, scores go to the server's boards. Requests run one at a time on a worker thread;
// their handlers run on the main thread from Tick, so a frame never waits for the network.
#pragma once

#include <atomic>
#include <chrono>
#include <condition_variable>
#include <cstdint>
#include <deque>
#include <functional>
#include <map>
#include <mutex>
#include <string>
#include <thread>
#include <vector>

#include "platform/services/GamesClient.h"

struct HttpGamesClientDef {
    /// The server's address, as "http://host:port" or "https://host", without a path.
    std::string server{};
    /// The player's token from an earlier sign-in; empty registers a new player.
    std::string token{};
    /// Keeps a token the server gave (on the main thread), so the next start signs in as the
    /// same player. Never logged.
    std::function<void(const std::string& token)> keepToken{};
    /// The name a newly registered player shows on the boards; empty makes one: "Player" and
    /// four digits.
    std::string name{};
    /// The server's board of each leaderboard the game reports to; others go as they are.
    std::map<std::string, std::string, std::less<>> boards{};
    /// Seconds a request may take in all, and to connect.
    long timeoutSeconds = 10;
    long connectSeconds = 5;
    /// How a reported run's fate is asked after: first after `pollFirstMs`, then twice as long
    /// each time up to `pollMaxMs`, for `pollSeconds` in all.
    long pollFirstMs = 500;
    long pollMaxMs = 8000;
    long pollSeconds = 120;
    /// The last page fetched of each board (as `keepPage` gave it), shown when the server
    /// cannot be reached.
    std::map<std::string, std::string, std::less<>> pages{};
    /// Keeps a board's last page (on the main thread), a few hundred bytes of JSON.
    std::function<void(const std::string& board, const std::string& page)> keepPage{};
};

class HttpGamesClient : public GamesClient {
  public:
    /// What the worker hands back: an HTTP status (0 when none came) and the body, or why the
    /// request failed in words.
    struct Reply {
        long status = 0;
        std::string body;
        std::string error;
        /// Seconds the server asked to wait before asking again (Retry-After), or 0.
        long retryAfter = 0;
    };

    explicit HttpGamesClient(HttpGamesClientDef def);
    ~HttpGamesClient() override;
    HttpGamesClient(const HttpGamesClient&) = delete;
    HttpGamesClient& operator=(const HttpGamesClient&) = delete;

    void Initialize(const GamesClientConfig& config) override;
    void Activate() override;
    void SetDebugLogging(bool on) override { debugLogging_ = on; }
    void Authenticate(Completion done, bool silent) override;
    bool IsAuthenticated() const override { return signedIn_; }
    void SignOut() override;
    void ReportScore(int64_t score, std::string_view leaderboardId, ReportCompletion done) override;
    /// Succeeds once the server has played the run again and verified it; fails with the
    /// server's reason when it refused it, or when it was still being checked after
    /// `pollSeconds`.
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
    const std::string& server() const { return server_; }
    const std::string& name() const { return name_; }

  private:
    struct Request {
        std::string method;
        std::string path;
        std::string body;
        bool withToken = false;
        std::function<void(const Reply&)> done;
    };

    void Send(std::string method, std::string path, std::string body, bool withToken,
              std::function<void(const Reply&)> done);
    void Register(std::function<void(bool ok, const std::string& reason)> done);
    void Submit(int64_t score, std::string board, bool mayRegister, ReportCompletion done);
    void SubmitRun(int64_t level, std::string board, std::string body, bool mayRegister,
                   ReportCompletion done);
    void PollRun(std::string submission, long delayMs, std::chrono::steady_clock::time_point giveUp,
                 ReportCompletion done);
    void LoadAround(std::string board, int radius, BoardPage page, BoardCompletion done);
    void FinishBoard(const std::string& board, BoardPage page, BoardCompletion done);
    void ServeKept(const std::string& board, const std::string& reason, BoardCompletion done);
    std::string BoardOf(std::string_view leaderboardId) const;
    /// Runs `then` from the first Tick after `delayMs`.
    void Later(long delayMs, std::function<void()> then);
    void Work();
    Reply Perform(const Request& request, const std::string& token);
    void Log(const std::string& line) const;

    std::string server_;
    std::string token_;
    std::string name_;
    std::function<void(const std::string&)> keepToken_;
    std::map<std::string, std::string, std::less<>> boards_;
    long timeoutSeconds_;
    long connectSeconds_;
    bool initialized_ = false;
    bool debugLogging_ = false;
    bool signedIn_ = false;
    bool screenOpen_ = false;
    std::vector<Completion> signInWaiters_;
    int outstanding_ = 0;
    std::string playerId_;
    long pollFirstMs_;
    long pollMaxMs_;
    long pollSeconds_;
    std::map<std::string, std::string, std::less<>> pages_;
    std::function<void(const std::string&, const std::string&)> keepPage_;
    // Waits (a run's next poll) on the main thread, so no transport needs timers of its own.
    std::vector<std::pair<std::chrono::steady_clock::time_point, std::function<void()>>> timers_;

    // Shared with the worker, under mutex_.
    std::mutex mutex_;
    std::condition_variable wake_;
    std::deque<std::pair<Request, std::string>> pending_;
    std::vector<std::pair<std::function<void(const Reply&)>, Reply>> finished_;
    std::atomic<bool> stopping_{false};
    std::thread worker_;
};
