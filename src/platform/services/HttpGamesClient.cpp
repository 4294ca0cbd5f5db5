#include "platform/services/HttpGamesClient.h"

#include <curl/curl.h>
#include <fmt/format.h>

#include <mutex>
#include <nlohmann/json.hpp>
#include <random>
#include <utility>

#include "platform/device/DebugLog.h"

using nlohmann::json;

namespace {

size_t Collect(char* data, size_t size, size_t count, void* body) {
    static_cast<std::string*>(body)->append(data, size * count);
    return size * count;
}

// A transfer stuck on a server that never answers would hold the game's exit until its
// timeout: the worker's stop flag ends it at once.
int Progress(void* stopping, curl_off_t, curl_off_t, curl_off_t, curl_off_t) {
    return static_cast<std::atomic<bool>*>(stopping)->load() ? 1 : 0;
}

std::string TransferError(CURLcode code) {
    switch (code) {
        case CURLE_OPERATION_TIMEDOUT:
            return "the server did not answer in time";
        case CURLE_COULDNT_CONNECT:
            return "cannot reach the server";
        case CURLE_COULDNT_RESOLVE_HOST:
            return "the server's name is unknown (no network?)";
        case CURLE_GOT_NOTHING:
        case CURLE_RECV_ERROR:
        case CURLE_SEND_ERROR:
        case CURLE_PARTIAL_FILE:
            return "the server went away mid-answer";
        case CURLE_SSL_CONNECT_ERROR:
        case CURLE_PEER_FAILED_VERIFICATION:
            return "the server's secure connection failed";
        default:
            return std::string("network error: ") + curl_easy_strerror(code);
    }
}

/// Why the server refused, in words: its own message when it gave one.
std::string Refusal(const HttpGamesClient::Reply& reply) {
    if (!reply.error.empty()) return reply.error;
    if (reply.status == 429) return "the server is busy; the score is sent again later";
    json body = json::parse(reply.body, nullptr, false);
    if (body.is_object() && body.contains("message") && body["message"].is_string())
        return fmt::format("the server refused ({}): {}", reply.status,
                           body["message"].get<std::string>());
    return fmt::format("the server answered {}", reply.status);
}

bool TokenRefused(const HttpGamesClient::Reply& reply) {
    if (reply.status != 401) return false;
    json body = json::parse(reply.body, nullptr, false);
    return body.is_object() && body.value("error", "") == "wrong_token";
}

}  // namespace

HttpGamesClient::HttpGamesClient(HttpGamesClientDef def)
    : server_(std::move(def.server)),
      token_(std::move(def.token)),
      name_(std::move(def.name)),
      keepToken_(std::move(def.keepToken)),
      boards_(std::move(def.boards)),
      timeoutSeconds_(def.timeoutSeconds),
      connectSeconds_(def.connectSeconds) {
    while (!server_.empty() && server_.back() == '/') server_.pop_back();
    if (name_.empty()) {
        std::random_device device;
        name_ = fmt::format("Player{:04}", std::uniform_int_distribution<int>(0, 9999)(device));
    }
    static std::once_flag curlReady;
    std::call_once(curlReady, [] { curl_global_init(CURL_GLOBAL_DEFAULT); });
    worker_ = std::thread([this] { Work(); });
}

HttpGamesClient::~HttpGamesClient() {
    {
        std::lock_guard<std::mutex> lock(mutex_);
        stopping_ = true;
    }
    wake_.notify_all();
    worker_.join();
}

void HttpGamesClient::Initialize(const GamesClientConfig& config) {
    (void)config;
    initialized_ = true;
}

void HttpGamesClient::Activate() {}

void HttpGamesClient::Authenticate(Completion done, bool silent) {
    (void)silent;  // an anonymous player has nothing to ask
    if (!initialized_) {
        Log("GamesClient: sign-in before Initialize");
        Send("", "", "", false, [done = std::move(done)](const Reply&) {
            if (done) done(false);
        });
        return;
    }
    if (!token_.empty()) {
        // The kept identity needs no round trip: playing offline stays signed in, and a token
        // the server no longer knows is replaced when a report meets it.
        signedIn_ = true;
        Log("GamesClient: signed in");
        Send("", "", "", false, [done = std::move(done)](const Reply&) {
            if (done) done(true);
        });
        return;
    }
    // A second sign-in while the first registers (a tap on the button during the silent one)
    // waits for it: two registrations would make two players of one.
    signInWaiters_.push_back(std::move(done));
    if (signInWaiters_.size() > 1) return;
    Register([this](bool ok, const std::string& reason) {
        if (ok) signedIn_ = true;
        Log(ok ? "GamesClient: signed in as a new player"
               : "GamesClient: sign-in failed: " + reason);
        auto waiters = std::move(signInWaiters_);
        signInWaiters_.clear();
        for (Completion& waiter : waiters)
            if (waiter) waiter(ok);
    });
}

void HttpGamesClient::Register(std::function<void(bool, const std::string&)> done) {
    Send("POST", "/v1/players", "{}", false, [this, done = std::move(done)](const Reply& reply) {
        if (reply.status != 201) {
            done(false, Refusal(reply));
            return;
        }
        json body = json::parse(reply.body, nullptr, false);
        if (!body.is_object() || !body.contains("token") || !body["token"].is_string() ||
            body["token"].get_ref<const std::string&>().empty()) {
            done(false, "the server's answer is not understood");
            return;
        }
        token_ = body["token"].get<std::string>();
        if (keepToken_) keepToken_(token_);
        // The player is registered either way; a name the server refuses leaves it nameless.
        Send("PUT", "/v1/players/me/name", json{{"name", name_}}.dump(), true,
             [this](const Reply& named) {
                 if (named.status != 200)
                     Log("GamesClient: the name was refused: " + Refusal(named));
             });
        done(true, {});
    });
}

void HttpGamesClient::SignOut() {
    // The token stays: signing in again is the same player.
    signedIn_ = false;
    screenOpen_ = false;
    Log("GamesClient: signed out");
}

void HttpGamesClient::ReportScore(int64_t score, std::string_view leaderboardId,
                                  ReportCompletion done) {
    auto board = boards_.find(leaderboardId);
    std::string name = board != boards_.end() ? board->second : std::string(leaderboardId);
    if (!signedIn_) {
        Send("", "", "", false, [done = std::move(done)](const Reply&) {
            if (done) done(false, "signed out");
        });
        return;
    }
    Submit(score, std::move(name), true, std::move(done));
}

void HttpGamesClient::Submit(int64_t score, std::string board, bool mayRegister,
                             ReportCompletion done) {
    const std::string path = "/v1/boards/" + board + "/scores";
    Send("POST", path, json{{"level", score}}.dump(), true,
         [this, score, board = std::move(board), mayRegister,
          done = std::move(done)](const Reply& reply) mutable {
             if (reply.status == 200 && !json::parse(reply.body, nullptr, false).is_object()) {
                 if (done) done(false, "the server's answer is not understood");
                 return;
             }
             if (reply.status == 200) {
                 Log("GamesClient: reported " + std::to_string(score));
                 if (done) done(true, {});
                 return;
             }
             // The server forgot the player (its database was reset): a new identity, once.
             if (TokenRefused(reply) && mayRegister) {
                 Log("GamesClient: the server no longer knows this player; registering again");
                 Register([this, score, board = std::move(board), done = std::move(done)](
                              bool ok, const std::string& reason) mutable {
                     if (!ok) {
                         if (done) done(false, reason);
                         return;
                     }
                     Submit(score, std::move(board), false, std::move(done));
                 });
                 return;
             }
             const std::string reason = Refusal(reply);
             Log("GamesClient: report failed: " + reason);
             if (done) done(false, reason);
         });
}

void HttpGamesClient::ShowLeaderboardUI() {
    if (signedIn_) screenOpen_ = true;
}

void HttpGamesClient::Send(std::string method, std::string path, std::string body, bool withToken,
                           std::function<void(const Reply&)> done) {
    ++outstanding_;
    Request request{std::move(method), std::move(path), std::move(body), withToken,
                    std::move(done)};
    // An empty method is a handler with nothing to send: it still runs from Tick, never inside
    // the call that asked.
    std::lock_guard<std::mutex> lock(mutex_);
    if (request.method.empty())
        finished_.emplace_back(std::move(request.done), Reply{});
    else
        pending_.emplace_back(std::move(request), token_);
    wake_.notify_all();
}

void HttpGamesClient::Tick() {
    std::vector<std::pair<std::function<void(const Reply&)>, Reply>> due;
    {
        std::lock_guard<std::mutex> lock(mutex_);
        if (finished_.empty()) return;
        due.swap(finished_);
    }
    for (auto& [done, reply] : due) {
        --outstanding_;
        if (done) done(reply);
    }
}

void HttpGamesClient::Work() {
    std::unique_lock<std::mutex> lock(mutex_);
    for (;;) {
        wake_.wait(lock, [this] { return stopping_ || !pending_.empty(); });
        if (stopping_) return;
        auto [request, token] = std::move(pending_.front());
        pending_.pop_front();
        lock.unlock();
        Reply reply = Perform(request, token);
        lock.lock();
        finished_.emplace_back(std::move(request.done), std::move(reply));
    }
}

HttpGamesClient::Reply HttpGamesClient::Perform(const Request& request, const std::string& token) {
    Reply reply;
    CURL* curl = curl_easy_init();
    if (!curl) {
        reply.error = "the network library could not start";
        return reply;
    }
    const std::string url = server_ + request.path;
    curl_slist* headers = curl_slist_append(nullptr, "Content-Type: application/json");
    headers = curl_slist_append(headers, "Accept: application/json");
    std::string authorization;
    if (request.withToken && !token.empty()) {
        authorization = "Authorization: Bearer " + token;
        headers = curl_slist_append(headers, authorization.c_str());
    }
    curl_easy_setopt(curl, CURLOPT_URL, url.c_str());
    curl_easy_setopt(curl, CURLOPT_CUSTOMREQUEST, request.method.c_str());
    if (request.method != "GET") {
        curl_easy_setopt(curl, CURLOPT_POSTFIELDS, request.body.c_str());
        curl_easy_setopt(curl, CURLOPT_POSTFIELDSIZE, static_cast<long>(request.body.size()));
    }
    curl_easy_setopt(curl, CURLOPT_HTTPHEADER, headers);
    curl_easy_setopt(curl, CURLOPT_TIMEOUT, timeoutSeconds_);
    curl_easy_setopt(curl, CURLOPT_CONNECTTIMEOUT, connectSeconds_);
    curl_easy_setopt(curl, CURLOPT_NOSIGNAL, 1L);
    // Only the server's own protocols: a redirect elsewhere would carry the token with it.
    curl_easy_setopt(curl, CURLOPT_FOLLOWLOCATION, 0L);
    curl_easy_setopt(curl, CURLOPT_PROTOCOLS_STR, "http,https");
    curl_easy_setopt(curl, CURLOPT_WRITEFUNCTION, Collect);
    curl_easy_setopt(curl, CURLOPT_WRITEDATA, &reply.body);
    curl_easy_setopt(curl, CURLOPT_XFERINFOFUNCTION, Progress);
    curl_easy_setopt(curl, CURLOPT_XFERINFODATA, &stopping_);
    curl_easy_setopt(curl, CURLOPT_NOPROGRESS, 0L);
    const CURLcode code = curl_easy_perform(curl);
    if (code == CURLE_OK)
        curl_easy_getinfo(curl, CURLINFO_RESPONSE_CODE, &reply.status);
    else
        reply.error = TransferError(code);
    curl_slist_free_all(headers);
    curl_easy_cleanup(curl);
    return reply;
}

void HttpGamesClient::Log(const std::string& line) const {
    if (debugLogging_) Debug::Log(line);
}
