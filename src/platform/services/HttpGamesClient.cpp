/*
 * Talks to the leaderboard server over HTTP and JSON, with each answer handled from Tick. Send is
 * the way out for every request, and adds the player's token where asked; Register obtains that
 * token. Recorded runs go through a queue: ReportRun adds, Drain starts one delivery at a time,
 * Delivered removes the run or sets a retry, and PollRun asks for the verdict. Boards are fetched
 * in two steps and the finished page is kept, to be served as stale when a later fetch fails.
 * Initialize must come before signing in or delivering runs.
 */
#include "platform/services/HttpGamesClient.h"

#include <fmt/format.h>

#include <algorithm>
#include <cctype>
#include <ctime>
#include <mutex>
#include <nlohmann/json.hpp>
#include <utility>

#include "platform/core/Base64.h"
#include "platform/device/DebugLog.h"

using nlohmann::json;

namespace {

// The server's largest pages: a wider ask is refused whole rather than cut.
constexpr int kMaxTop = 100;
constexpr int kMaxRadius = 50;
// Boards whose last page is kept: the all-time board and the latest days' boards.
constexpr size_t kKeptPages = 4;

/// Why the server refused, in words: its own message when it gave one.
std::string Refusal(const HttpGamesClient::Reply& reply) {
    // A transport error comes first, since no server answer stands behind it.
    if (!reply.error.empty()) return reply.error;
    if (reply.status == 429)
        return reply.retryAfter > 0
                   ? fmt::format("the server is busy; it asks to wait {} s", reply.retryAfter)
                   : std::string("the server is busy; try again shortly");
    // With exceptions off, a body that is not JSON parses to a discarded value, for which
    // is_object() is false. The handlers below rely on the same test.
    json body = json::parse(reply.body, nullptr, false);
    if (body.is_object() && body.contains("message") && body["message"].is_string())
        return fmt::format("the server refused ({}): {}", reply.status,
                           body["message"].get<std::string>());
    return fmt::format("the server answered {}", reply.status);
}

/// `text` as one path segment: a board or an id from outside cannot reach another path.
std::string Segment(std::string_view text) {
    // Every byte outside the unreserved set is escaped by itself, so "day/2" becomes "day%2F2" and
    // a two-byte UTF-8 letter becomes two escapes. The unsigned byte matters: isalnum is undefined
    // for negative values.
    std::string segment;
    for (const char c : text) {
        const auto byte = static_cast<unsigned char>(c);
        if (std::isalnum(byte) || c == '-' || c == '_' || c == '.' || c == '~')
            segment += c;
        else
            segment += fmt::format("%{:02X}", byte);
    }
    return segment;
}

// Wall-clock seconds, for times that are saved. Waits use steady_clock instead, so setting the
// device's clock does not disturb them.
int64_t Now() { return static_cast<int64_t>(std::time(nullptr)); }

/// A board entry as the server gives it; false when it is not one.
bool ParseRow(const json& entry, BoardRow& row) {
    if (!entry.is_object()) return false;
    const auto rank = entry.find("rank"), level = entry.find("level"), id = entry.find("player_id");
    // Rank, level and id are required; name, verified and self fall back to empty or false when
    // absent or of the wrong type.
    if (rank == entry.end() || !rank->is_number_integer() || level == entry.end() ||
        !level->is_number_integer() || id == entry.end())
        return false;
    row.rank = rank->get<int64_t>();
    row.level = level->get<int64_t>();
    // Ids are accepted as numbers or strings and held as strings: 42 becomes "42". Kept pages
    // write them back as strings, so both forms must be readable.
    if (id->is_number_integer())
        row.playerId = std::to_string(id->get<int64_t>());
    else if (id->is_string())
        row.playerId = id->get<std::string>();
    else
        return false;
    const auto name = entry.find("name");
    row.name = name != entry.end() && name->is_string() ? name->get<std::string>() : "";
    const auto verified = entry.find("verified");
    row.verified = verified != entry.end() && verified->is_boolean() && verified->get<bool>();
    // Only a kept page says which row was the player's; the server's rows never do.
    const auto self = entry.find("self");
    row.self = self != entry.end() && self->is_boolean() && self->get<bool>();
    return true;
}

// One bad entry fails the whole list, and the rows read before it stay in `rows`. A caller that
// gets false must therefore discard what it passed in.
bool ParseRows(const json& body, std::vector<BoardRow>& rows) {
    if (!body.is_object() || !body.contains("entries") || !body["entries"].is_array()) return false;
    for (const json& entry : body["entries"]) {
        BoardRow row;
        if (!ParseRow(entry, row)) return false;
        rows.push_back(std::move(row));
    }
    return true;
}

// Uses the server's own shape, with the rows under "entries", so ParseRows reads fetched and kept
// pages alike. The stale mark is not saved; ServeKept sets it when the page is shown.
json PageJson(const BoardPage& page) {
    const auto rows = [](const std::vector<BoardRow>& list) {
        json out = json::array();
        for (const BoardRow& row : list)
            out.push_back({{"rank", row.rank},
                           {"player_id", row.playerId},
                           {"name", row.name},
                           {"level", row.level},
                           {"verified", row.verified},
                           {"self", row.self}});
        return out;
    };
    return {{"top", {{"entries", rows(page.top)}}},
            {"around", {{"entries", rows(page.around)}}},
            {"fetched_at", page.fetchedAt}};
}

/// A kept page; false when the save holds one this build cannot read.
bool ParsePage(const json& kept, BoardPage& page) {
    // A missing half turns into a null value, which ParseRows rejects, so a page needs both
    // halves. On failure `page` may be partly filled.
    if (!kept.is_object() || !kept.contains("fetched_at") ||
        !kept["fetched_at"].is_number_integer() ||
        !ParseRows(kept.value("top", json()), page.top) ||
        !ParseRows(kept.value("around", json()), page.around))
        return false;
    page.fetchedAt = kept["fetched_at"].get<int64_t>();
    return true;
}

// A 401 alone is not enough: only the wrong_token error means the server does not know the token,
// and that is what leads to a new registration.
bool TokenRefused(const HttpGamesClient::Reply& reply) {
    if (reply.status != 401) return false;
    json body = json::parse(reply.body, nullptr, false);
    return body.is_object() && body.value("error", "") == "wrong_token";
}

}  // namespace

// A first wait of 0 is raised to 1 ms because doubling 0 would stay at 0. Without a transport or a
// run queue in the definition, the client makes its own.
HttpGamesClient::HttpGamesClient(HttpGamesClientDef def)
    : server_(std::move(def.server)),
      token_(std::move(def.token)),
      name_(std::move(def.name)),
      keepToken_(std::move(def.keepToken)),
      keepName_(std::move(def.keepName)),
      boards_(std::move(def.boards)),
      pollFirstMs_(std::max(def.pollFirstMs, 1L)),
      pollMaxMs_(std::max(def.pollMaxMs, def.pollFirstMs)),
      pollSeconds_(def.pollSeconds),
      keepPages_(std::move(def.keepPages)),
      transport_(def.transport ? std::move(def.transport)
                               : HttpTransport::Make({.timeoutSeconds = def.timeoutSeconds,
                                                      .connectSeconds = def.connectSeconds})),
      runs_(def.runs ? std::move(def.runs) : std::make_unique<RunQueue>()),
      retryFirstMs_(std::max(def.retryFirstMs, 1L)),
      retryMaxMs_(std::max(def.retryMaxMs, def.retryFirstMs)),
      retryMs_(retryFirstMs_) {
    while (!server_.empty() && server_.back() == '/') server_.pop_back();
    // Pages an older or damaged save holds are shown as nothing rather than half.
    if (const json kept = json::parse(def.pages, nullptr, false); kept.is_object())
        for (const auto& [board, page] : kept.items()) pages_[board] = page;
    // A drawn name is handed to keepName_ only after the server has accepted it.
    if (name_.empty()) name_ = NewPlayerName();
}

void HttpGamesClient::Initialize(const GamesClientConfig& config) {
    (void)config;
    initialized_ = true;
}

void HttpGamesClient::Activate() {}

// Signs in with the kept token at once, or registers a new player when there is none. In both
// cases, and when Initialize has not run, `done` is called later from Tick.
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
        signedOut_ = false;
        Log("GamesClient: signed in");
        // Runs an earlier session left are sent now.
        Drain();
        Send("", "", "", false, [done = std::move(done)](const Reply&) {
            if (done) done(true);
        });
        return;
    }
    // A second sign-in while the first registers (a tap on the button during the silent one)
    // waits for it: two registrations would make two players of one.
    signInWaiters_.push_back(std::move(done));
    // A longer list means an earlier call has already started the registration, whose answer will
    // serve this caller too.
    if (signInWaiters_.size() > 1) return;
    Register([this](bool ok, const std::string& reason) {
        if (ok) {
            signedIn_ = true;
            signedOut_ = false;
        }
        Log(ok ? "GamesClient: signed in as a new player"
               : "GamesClient: sign-in failed: " + reason);
        // The list is emptied before the waiters run. One that signs in again after a failure then
        // starts a fresh registration instead of joining the one that has just ended.
        auto waiters = std::move(signInWaiters_);
        signInWaiters_.clear();
        for (Completion& waiter : waiters)
            if (waiter) waiter(ok);
        if (ok) Drain();
    });
}

// Creates a player, stores its token and then sends the name as a separate request. `done` reports
// on the player alone and does not wait for the answer about the name.
void HttpGamesClient::Register(std::function<void(bool, const std::string&)> done) {
    Send("POST", "/v1/players", "{}", false, [this, done = std::move(done)](const Reply& reply) {
        if (reply.status != 201) {
            done(false, Refusal(reply));
            return;
        }
        json body = json::parse(reply.body, nullptr, false);
        // An empty token counts as no answer, because an empty token_ means "not registered"
        // everywhere else here.
        if (!body.is_object() || !body.contains("token") || !body["token"].is_string() ||
            body["token"].get_ref<const std::string&>().empty()) {
            done(false, "the server's answer is not understood");
            return;
        }
        // Must be set before the name is sent, since that request is authorised with it.
        token_ = body["token"].get<std::string>();
        if (body.contains("player_id") && body["player_id"].is_number_integer())
            playerId_ = std::to_string(body["player_id"].get<int64_t>());
        if (keepToken_) keepToken_(token_);
        // The player is registered either way; a name the server refuses leaves it nameless.
        Send("PUT", "/v1/players/me/name", json{{"name", name_}}.dump(), true,
             [this](const Reply& named) {
                 if (named.status != 200)
                     Log("GamesClient: the name was refused: " + Refusal(named));
                 else if (keepName_)
                     keepName_(name_);
             });
        done(true, {});
    });
}

void HttpGamesClient::SignOut() {
    // The token stays: signing in again is the same player.
    signedIn_ = false;
    // Kept apart from signedIn_, which is also false before the first sign-in. Runs reported then
    // are still queued, but after an explicit sign-out they are turned away and the queue stands
    // still.
    signedOut_ = true;
    screenOpen_ = false;
    Log("GamesClient: signed out");
}

// Sends a bare score directly. Unlike ReportRun it needs a signed-in player and queues nothing, so
// a failed report is not sent again later.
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

// `mayRegister` is true on the first try and false on the one after a new registration, so a
// server that keeps refusing tokens cannot cause an endless loop.
void HttpGamesClient::Submit(int64_t score, std::string board, bool mayRegister,
                             ReportCompletion done) {
    const std::string path = "/v1/boards/" + board + "/scores";
    Send("POST", path, json{{"level", score}}.dump(), true,
         [this, score, board = std::move(board), mayRegister,
          done = std::move(done)](const Reply& reply) mutable {
             // A 200 whose body is not a JSON object, such as a web page put in the way by a
             // network's login screen, does not count as a report.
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
                 // The board and the handler move along the chain: from this answer to the
                 // registration, and from there to the second try.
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

// An id with no entry in the map is used as the board's name itself.
std::string HttpGamesClient::BoardOf(std::string_view leaderboardId) const {
    auto board = boards_.find(leaderboardId);
    return board != boards_.end() ? board->second : std::string(leaderboardId);
}

// Puts the run in the queue first and then tries to send it, so a run finished before sign-in or
// without a network is not lost to a failed request.
void HttpGamesClient::ReportRun(int64_t score, std::string_view leaderboardId, std::string replay,
                                ReportCompletion done) {
    if (signedOut_) {
        Send("", "", "", false, [done = std::move(done)](const Reply&) {
            if (done) done(false, "signed out");
        });
        return;
    }
    const int64_t id = runs_->Add(BoardOf(leaderboardId), score, std::move(replay), Now());
    // The handler is filed under the queue's id. It lives in memory only, so runs left by an
    // earlier session have none.
    if (done) runDone_[id] = std::move(done);
    // A new run is worth a try at once, even while an earlier one waits out its backoff.
    retryAt_.reset();
    Drain();
}

// Starts the delivery of the oldest run unless one is under way, a retry is being waited for, or
// the player may not send. Safe to call after any change of state: when nothing can be done it
// returns, and each finished delivery calls it again for the next run.
void HttpGamesClient::Drain() {
    if (delivering_ || retryAt_ || signedOut_ || !initialized_ || runs_->runs().empty()) return;
    if (token_.empty()) {
        // Not registered yet (the server was down at the first start): the run waits for it.
        if (!signInWaiters_.empty()) return;
        // On success the sign-in calls Drain itself, so only failure needs handling here.
        Authenticate(
            [this](bool ok) {
                if (!ok) RetryLater(0);
            },
            true);
        return;
    }
    // Stays set through a new registration as well, until the run is settled or put off; this is
    // what keeps deliveries to one at a time.
    delivering_ = true;
    Deliver(runs_->runs().front().id, true);
}

// Looks the run up again by id, since the queue may have changed while a registration was under
// way. If the run is gone, the next one gets its turn.
void HttpGamesClient::Deliver(int64_t id, bool mayRegister) {
    const QueuedRun* run = runs_->Find(id);
    if (!run) {
        delivering_ = false;
        Drain();
        return;
    }
    // The recording is raw bytes, which a JSON string cannot hold, hence the Base64.
    std::string body = json{{"level", run->level}, {"replay", Base64::Encode(run->replay)}}.dump();
    Send("POST", "/v1/boards/" + Segment(run->board) + "/scores", std::move(body), true,
         [this, id, mayRegister](const Reply& reply) { Delivered(id, reply, mayRegister); });
}

// Sorts the answer into four cases: accepted, unknown player, refused for good, or worth another
// try. Every path ends by going on with the queue, registering, or setting a retry time.
void HttpGamesClient::Delivered(int64_t id, const Reply& reply, bool mayRegister) {
    const QueuedRun* run = runs_->Find(id);
    // Copied now because the run is removed before the log line that needs its level.
    const int64_t level = run ? run->level : 0;
    const json answer = json::parse(reply.body, nullptr, false);
    if ((reply.status == 200 || reply.status == 202) && answer.is_object() &&
        answer.contains("submission") && answer["submission"].is_string()) {
        // The server keeps it now: the save need not.
        runs_->Remove(id);
        delivering_ = false;
        // The server is answering again, so the next failure starts from the shortest wait.
        retryMs_ = retryFirstMs_;
        Log(fmt::format("GamesClient: run of level {} sent; the server checks it", level));
        // The verdict is asked for only when someone waits for it. A run from an earlier session,
        // or one whose handler was already told of a failure, is sent without being followed.
        if (ReportCompletion done = TakeCompletion(id))
            PollRun(answer["submission"].get<std::string>(), pollFirstMs_,
                    std::chrono::steady_clock::now() + std::chrono::seconds(pollSeconds_),
                    std::move(done));
        // The next run goes out without waiting for this one's verdict.
        Drain();
        return;
    }
    if (TokenRefused(reply) && mayRegister) {
        Log("GamesClient: the server no longer knows this player; registering again");
        // delivering_ is still true here, so a Drain called meanwhile cannot send the same run a
        // second time.
        Register([this, id](bool ok, const std::string&) {
            if (ok) {
                Deliver(id, false);
                return;
            }
            delivering_ = false;
            RetryLater(0);
        });
        return;
    }
    delivering_ = false;
    // An answer that says what is wrong with the run itself does not change on a retry; being
    // busy, failing, unreachable or not understood does (a run sent twice counts once).
    const bool settled = reply.status >= 400 && reply.status < 500 && reply.status != 408 &&
                         reply.status != 429 && !TokenRefused(reply);
    const std::string reason = reply.status == 200 || reply.status == 202
                                   ? std::string("the server's answer is not understood")
                                   : Refusal(reply);
    // For example, a 422 drops the run here, while 429, 503 or a token refused a second time falls
    // through and keeps it.
    if (settled) {
        runs_->Remove(id);
        Log("GamesClient: run refused: " + reason);
        if (ReportCompletion done = TakeCompletion(id)) done(false, reason);
        Drain();
        return;
    }
    Log("GamesClient: run kept for later: " + reason);
    // The handler hears of the failure now and is used up by it; a later successful delivery is
    // not reported to it.
    if (ReportCompletion done = TakeCompletion(id))
        done(false, reason + "; the run is kept and sent again later");
    RetryLater(reply.retryAfter);
}

// Waits for the longer of the backoff and the server's own request, then doubles the backoff up to
// its cap. With a backoff of 1000 ms and a server asking for 30 s, this wait is 30000 ms and the
// next backoff 2000 ms. Tick resumes the queue when the time is reached.
void HttpGamesClient::RetryLater(long retryAfterSeconds) {
    const long delayMs = std::max(retryMs_, retryAfterSeconds * 1000);
    retryMs_ = std::min(retryMs_ * 2, retryMaxMs_);
    retryAt_ = std::chrono::steady_clock::now() + std::chrono::milliseconds(delayMs);
}

// Taking the handler out of the map ensures it runs at most once. An empty function, which tests
// false, means nobody is waiting.
HttpGamesClient::ReportCompletion HttpGamesClient::TakeCompletion(int64_t id) {
    auto found = runDone_.find(id);
    if (found == runDone_.end()) return {};
    ReportCompletion done = std::move(found->second);
    runDone_.erase(found);
    return done;
}

// One round is a wait, a request and a look at the answer; an undecided answer starts the next
// round with a longer wait. `giveUp` is fixed by the first caller and passed on unchanged, so the
// rounds share one deadline.
void HttpGamesClient::PollRun(std::string submission, long delayMs,
                              std::chrono::steady_clock::time_point giveUp, ReportCompletion done) {
    Later(delayMs, [this, submission = std::move(submission), delayMs, giveUp,
                    done = std::move(done)]() mutable {
        const std::string path = "/v1/submissions/" + Segment(submission);
        Send("GET", path, "", true,
             [this, submission = std::move(submission), delayMs, giveUp,
              done = std::move(done)](const Reply& reply) mutable {
                 const json answer = json::parse(reply.body, nullptr, false);
                 // Anything but a 200 with a JSON object leaves the status empty, which counts as
                 // undecided unless the code below finds a 404.
                 const std::string status =
                     reply.status == 200 && answer.is_object() ? answer.value("status", "") : "";
                 if (status == "verified") {
                     Log(fmt::format("GamesClient: run verified at level {}",
                                     answer.value("level", int64_t{0})));
                     if (done) done(true, {});
                     return;
                 }
                 if (status == "refused") {
                     const std::string reason =
                         "the server refused the run: " +
                         answer.value("reason", std::string("no reason given"));
                     Log("GamesClient: " + reason);
                     if (done) done(false, reason);
                     return;
                 }
                 if (reply.status == 404) {
                     if (done) done(false, "the server has lost the run");
                     return;
                 }
                 // Still queued, or a passing fault (busy, down, garbage): ask again later,
                 // no sooner than the server asked.
                 const long next =
                     std::max(std::min(delayMs * 2, pollMaxMs_), reply.retryAfter * 1000);
                 // With a wait of 2000 ms, a cap of 3000 and a server asking for 10 s, `next` is
                 // 10000 ms. If that would end past the deadline, the player is told now instead
                 // of after a useless wait.
                 if (std::chrono::steady_clock::now() + std::chrono::milliseconds(next) > giveUp) {
                     if (done) done(false, "the server has the run but has not checked it yet");
                     return;
                 }
                 PollRun(std::move(submission), next, giveUp, std::move(done));
             });
    });
}

// Fetches the best rows without a token, then the player's surroundings if signed in. The two make
// one page: if either request fails, the kept page is served instead of a half-new one.
void HttpGamesClient::LoadBoard(std::string_view leaderboardId, int count, int radius,
                                BoardCompletion done) {
    // An owned copy, because the caller's view may be gone by the time the answer arrives.
    std::string board = BoardOf(leaderboardId);
    const std::string path =
        fmt::format("/v1/boards/{}/top?limit={}", Segment(board), std::clamp(count, 1, kMaxTop));
    // A radius of 0 is allowed, whereas a count below 1 is raised to 1; a count of 500 becomes
    // 100.
    radius = std::clamp(radius, 0, kMaxRadius);
    Send("GET", path, "", false,
         [this, board = std::move(board), radius,
          done = std::move(done)](const Reply& reply) mutable {
             BoardPage page;
             page.fetchedAt = Now();
             if (reply.status != 200) {
                 ServeKept(board, Refusal(reply), std::move(done));
                 return;
             }
             if (!ParseRows(json::parse(reply.body, nullptr, false), page.top)) {
                 ServeKept(board, "the server's answer is not understood", std::move(done));
                 return;
             }
             // With no player there is nothing to look around, so the page is complete with its
             // best rows.
             if (!signedIn_ || token_.empty()) {
                 FinishBoard(board, std::move(page), std::move(done));
                 return;
             }
             LoadAround(std::move(board), radius, std::move(page), std::move(done));
         });
}

// Adds the rows around the player to a page that already holds the best rows, and marks which rows
// are the player's own.
void HttpGamesClient::LoadAround(std::string board, int radius, BoardPage page,
                                 BoardCompletion done) {
    const std::string path =
        fmt::format("/v1/boards/{}/around/me?radius={}", Segment(board), radius);
    Send("GET", path, "", true,
         [this, board = std::move(board), page = std::move(page),
          done = std::move(done)](const Reply& reply) mutable {
             const json answer = json::parse(reply.body, nullptr, false);
             // Not on the board yet is an answer too: the page has no rows around the player.
             if (reply.status == 200) {
                 if (!ParseRows(answer, page.around)) {
                     ServeKept(board, "the server's answer is not understood", std::move(done));
                     return;
                 }
                 // The answer is known to be an object here, since ParseRows has accepted it.
                 const int64_t rank = answer.value("rank", int64_t{0});
                 // A token kept from an earlier session comes without a player id, so the id is
                 // learnt from the row that matches both the answer's rank and the player's name.
                 for (BoardRow& row : page.around)
                     if (playerId_.empty() && row.rank == rank && row.name == name_)
                         playerId_ = row.playerId;
                 // Once the id is known it decides; until then the rank given in the answer stands
                 // in for it.
                 for (BoardRow& row : page.around)
                     row.self = playerId_.empty() ? row.rank == rank : row.playerId == playerId_;
                 // Rank is not used as a substitute here: without an id, no row among the best is
                 // marked.
                 for (BoardRow& row : page.top)
                     row.self = !playerId_.empty() && row.playerId == playerId_;
             } else if (reply.status != 404) {
                 ServeKept(board, Refusal(reply), std::move(done));
                 return;
             }
             FinishBoard(board, std::move(page), std::move(done));
         });
}

// Stores the page before handing it over, so it is already available as a fallback when the
// handler runs.
void HttpGamesClient::FinishBoard(const std::string& board, BoardPage page, BoardCompletion done) {
    pages_[board] = PageJson(page);
    // A daily board a day old is seldom asked again: the oldest fetched goes first.
    while (pages_.size() > kKeptPages) {
        // With four pages kept, a fifth board pushes out the one with the smallest fetch time.
        // Fetching a board again replaces its entry and makes it the newest.
        auto oldest = pages_.begin();
        for (auto it = pages_.begin(); it != pages_.end(); ++it)
            if (it->second.value("fetched_at", int64_t{0}) <
                oldest->second.value("fetched_at", int64_t{0}))
                oldest = it;
        pages_.erase(oldest);
    }
    // All kept pages are written out together as one text, keyed by board; the constructor reads
    // the same form back.
    if (keepPages_) keepPages_(json(pages_).dump());
    if (done) done(true, page, {});
}

// Reports failure even when it has a page to show: the handler gets false, the reason, and either
// the stale page or an empty one.
void HttpGamesClient::ServeKept(const std::string& board, const std::string& reason,
                                BoardCompletion done) {
    Log("GamesClient: board not fetched: " + reason);
    BoardPage page;
    auto kept = pages_.find(board);
    // Kept pages are checked here rather than at loading. ParsePage can fail after filling some
    // rows, so the page is replaced by an empty one in that case.
    if (kept != pages_.end() && ParsePage(kept->second, page))
        page.stale = true;
    else
        page = BoardPage{};
    if (done) done(false, page, reason);
}

// Needs no sign-in and sends no token. On success the body is passed on as it came, as the bytes
// of the recording, not as JSON.
void HttpGamesClient::LoadReplay(std::string_view leaderboardId, std::string_view playerId,
                                 ReplayCompletion done) {
    const std::string path = "/v1/boards/" + Segment(BoardOf(leaderboardId)) + "/players/" +
                             Segment(playerId) + "/replay";
    Send("GET", path, "", false, [done = std::move(done)](const Reply& reply) {
        if (!done) return;
        if (reply.status == 200)
            done(true, reply.body, {});
        else if (reply.status == 404)
            done(false, {}, "this entry has no recording to watch");
        else
            done(false, {}, Refusal(reply));
    });
}

// The current name stays in use until the server agrees, so a refusal leaves nothing to undo.
void HttpGamesClient::SetPlayerName(std::string name, ReportCompletion done) {
    if (!signedIn_ || token_.empty()) {
        Send("", "", "", false, [done = std::move(done)](const Reply&) {
            if (done) done(false, "signed out");
        });
        return;
    }
    Send("PUT", "/v1/players/me/name", json{{"name", name}}.dump(), true,
         [this, done = std::move(done)](const Reply& reply) {
             const json answer = json::parse(reply.body, nullptr, false);
             if (reply.status == 200 && answer.is_object() && answer.contains("name") &&
                 answer["name"].is_string()) {
                 // The name is taken from the answer, not from the request, so the game shows what
                 // the server has stored.
                 name_ = answer["name"].get<std::string>();
                 if (keepName_) keepName_(name_);
                 Log("GamesClient: the player is now " + name_);
                 if (done) done(true, {});
                 return;
             }
             const std::string reason =
                 reply.status == 200 ? "the server's answer is not understood" : Refusal(reply);
             if (done) done(false, reason);
         });
}

// `then` runs from the first Tick at or after the due time, so it can be late by a frame but not
// early.
void HttpGamesClient::Later(long delayMs, std::function<void()> then) {
    timers_.emplace_back(std::chrono::steady_clock::now() + std::chrono::milliseconds(delayMs),
                         std::move(then));
}

void HttpGamesClient::ShowLeaderboardUI() {
    // The request is ignored while no player is signed in.
    if (signedIn_) screenOpen_ = true;
}

// Queues a request, or just a handler when the method is empty. outstanding_ counts both kinds
// from here until just before their handler runs.
void HttpGamesClient::Send(std::string method, std::string path, std::string body, bool withToken,
                           std::function<void(const Reply&)> done) {
    ++outstanding_;
    // An empty method is a handler with nothing to send: it still runs from Tick, never inside
    // the call that asked.
    if (method.empty()) {
        immediate_.push_back(std::move(done));
        return;
    }
    HttpRequest request{std::move(method),
                        server_ + path,
                        {{"Content-Type", "application/json"}, {"Accept", "application/json"}},
                        std::move(body)};
    if (withToken && !token_.empty())
        request.headers.emplace_back("Authorization", "Bearer " + token_);
    transport_->Send(std::move(request), [this, done = std::move(done)](const Reply& reply) {
        // Lowered before the handler runs, so an answered request is no longer counted while its
        // handler sends the next one.
        --outstanding_;
        if (done) done(reply);
    });
}

// Drives everything that waits, in this order: the run queue's retry, timers, handlers with
// nothing to send, then finished requests. Without regular calls no handler would run and no retry
// would start.
void HttpGamesClient::Tick() {
    if (retryAt_ && *retryAt_ <= std::chrono::steady_clock::now()) {
        // Cleared first, because Drain does nothing while a retry time is set.
        retryAt_.reset();
        Drain();
    }
    if (!timers_.empty()) {
        const auto now = std::chrono::steady_clock::now();
        // Taken out before they run: a wait's handler may start the next wait.
        std::vector<std::function<void()>> ripe;
        // The index stays put after an erase, since the next timer has moved into that place. Ripe
        // timers run in the order they were added, not by due time.
        for (size_t i = 0; i < timers_.size();)
            if (timers_[i].first <= now) {
                ripe.push_back(std::move(timers_[i].second));
                timers_.erase(timers_.begin() + static_cast<std::ptrdiff_t>(i));
            } else {
                ++i;
            }
        for (auto& then : ripe) then();
    }
    if (!immediate_.empty()) {
        // Swapped out for an empty list so that a handler may queue another one while this loop
        // runs; that one waits for the next Tick.
        auto due = std::move(immediate_);
        immediate_.clear();
        for (auto& done : due) {
            --outstanding_;
            if (done) done(Reply{});
        }
    }
    transport_->Poll();
}

void HttpGamesClient::Log(const std::string& line) const {
    if (debugLogging_) Debug::Log(line);
}
