// A games service on a server over HTTP: signing in registers an anonymous player once and keeps
// its token, scores go to the server's boards. Requests run one at a time on a worker thread;
// their handlers run on the main thread from Tick, so a frame never waits for the network.
#pragma once

#include <atomic>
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
};

class HttpGamesClient : public GamesClient {
  public:
    /// What the worker hands back: an HTTP status (0 when none came) and the body, or why the
    /// request failed in words.
    struct Reply {
        long status = 0;
        std::string body;
        std::string error;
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
    void ShowLeaderboardUI() override;
    void Tick() override;

    bool screenOpen() const { return screenOpen_; }
    void CloseLeaderboardUI() { screenOpen_ = false; }
    /// True while a request is on its way or its handler has yet to run.
    bool busy() const { return outstanding_ > 0; }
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

    // Shared with the worker, under mutex_.
    std::mutex mutex_;
    std::condition_variable wake_;
    std::deque<std::pair<Request, std::string>> pending_;
    std::vector<std::pair<std::function<void(const Reply&)>, Reply>> finished_;
    std::atomic<bool> stopping_{false};
    std::thread worker_;
};
