/*
 * Answers the games service from a score table on the device, under one player name. Each call
 * does its work at once, but its completion is queued and runs from the next Tick, so state such
 * as the sign-in has already changed when the handler hears of it. Only signing in depends on
 * Initialize, and only the leaderboard screen depends on being signed in.
 */
#include "platform/services/LocalGamesClient.h"

#include <algorithm>
#include <cctype>
#include <chrono>

#include "platform/core/ServiceSlot.h"
#include "platform/device/DebugLog.h"
#include "platform/storage/MemoryScoreTable.h"

namespace {

ServiceSlot<GamesClient, LocalGamesClient> g_current;

int64_t Now() {
    return std::chrono::duration_cast<std::chrono::seconds>(
               std::chrono::system_clock::now().time_since_epoch())
        .count();
}

}  // namespace

GamesClient& GamesClient::Current() { return g_current.Get(); }
void GamesClient::SetCurrent(GamesClient* client) { g_current.Set(client); }

LocalGamesClient::LocalGamesClient(LocalGamesClientDef def)
    : scores_(def.scores ? std::move(def.scores) : std::make_unique<MemoryScoreTable>()),
      player_(std::move(def.player)),
      keepName_(std::move(def.keepName)),
      failReports_(def.failReports),
      now_(def.now ? std::move(def.now) : std::function<int64_t()>(Now)) {
    // A made-up name is handed to keepName_ from within the constructor, so that callback must be
    // usable before the client exists.
    if (player_.empty()) {
        player_ = NewPlayerName();
        if (keepName_) keepName_(player_);
    }
}

void LocalGamesClient::Initialize(const GamesClientConfig& config) {
    (void)config;
    initialized_ = true;
}

void LocalGamesClient::Activate() { active_ = true; }

void LocalGamesClient::Authenticate(Completion done, bool silent) {
    if (!silent) ++interactiveSignIns_;
    // The device's player needs no password: signing in always works once the client is set up.
    const bool ok = initialized_;
    // A failed attempt leaves an earlier sign-in as it was.
    if (ok) signedIn_ = true;
    Log(ok ? "GamesClient: signed in as " + player_ : "GamesClient: sign-in before Initialize");
    Complete(std::move(done), ok);
}

void LocalGamesClient::SignOut() {
    signedIn_ = false;
    screenOpen_ = false;
    Log("GamesClient: signed out");
}

void LocalGamesClient::ReportScore(int64_t score, std::string_view leaderboardId,
                                   ReportCompletion done) {
    // Leaves before the table is touched: the score is not kept for a later try.
    if (failReports_) {
        Log("GamesClient: report failed (no network)");
        Complete(std::move(done), false, "no network");
        return;
    }
    // The row is filed under the current name, which is also what LoadBoard compares to find the
    // player's own rows.
    const Status kept = scores_->Report(leaderboardId, {player_, score, now_()});
    Log(kept ? "GamesClient: reported " + std::to_string(score) : "GamesClient: " + kept.error());
    Complete(std::move(done), kept.ok(), kept.error());
}

void LocalGamesClient::ReportRun(int64_t score, std::string_view leaderboardId, std::string replay,
                                 ReportCompletion done) {
    (void)replay;
    // The replay is dropped, so success here means that the table took the score, not that the run
    // was verified.
    ReportScore(score, leaderboardId, std::move(done));
}

void LocalGamesClient::LoadBoard(std::string_view leaderboardId, int count, int radius,
                                 BoardCompletion done) {
    BoardPage page;
    page.fetchedAt = now_();
    // Reads up to kKept rows whatever the count asked for, so the player is found even when ranked
    // below the shown top.
    const std::vector<ScoreRow> kept = scores_->Top(leaderboardId, ScoreTable::kKept);
    std::vector<BoardRow> rows;
    rows.reserve(kept.size());
    // Ranks follow the position in the table, so equal scores still get different ranks.
    for (size_t i = 0; i < kept.size(); ++i)
        rows.push_back({.rank = static_cast<int64_t>(i) + 1,
                        .playerId = kept[i].player,
                        .name = kept[i].player,
                        .level = kept[i].score,
                        .self = kept[i].player == player_});
    // A negative count is raised to 0 before the cast, which would otherwise turn it into a huge
    // size.
    const size_t shown = std::min(rows.size(), static_cast<size_t>(std::max(count, 0)));
    page.top.assign(rows.begin(), rows.begin() + static_cast<std::ptrdiff_t>(shown));
    // The player's best is the first of their rows, the table being best first.
    auto self =
        std::find_if(rows.begin(), rows.end(), [](const BoardRow& row) { return row.self; });
    if (self != rows.end()) {
        // The window is cut at the table's ends, not shifted: at index 1 of 10 rows with radius 3
        // it runs from 0 up to but not including 5, giving ranks 1 to 5. A player without a row
        // gets an empty `around`.
        const std::ptrdiff_t at = self - rows.begin(), side = std::max(radius, 0);
        page.around.assign(
            rows.begin() + std::max<std::ptrdiff_t>(at - side, 0),
            rows.begin() +
                std::min<std::ptrdiff_t>(at + side + 1, static_cast<std::ptrdiff_t>(rows.size())));
    }
    // The page is a snapshot taken now; scores reported before the next Tick are not in it.
    if (done) Defer([done = std::move(done), page = std::move(page)] { done(true, page, {}); });
}

void LocalGamesClient::LoadReplay(std::string_view leaderboardId, std::string_view playerId,
                                  ReplayCompletion done) {
    (void)leaderboardId;
    (void)playerId;
    if (done)
        Defer([done = std::move(done)] {
            done(false, {}, "runs are kept as recordings only on the games server");
        });
}

void LocalGamesClient::SetPlayerName(std::string name, ReportCompletion done) {
    // The cast is needed because isspace is undefined for negative values, which bytes outside
    // ASCII can be where char is signed.
    const auto visible = [](char c) { return !std::isspace(static_cast<unsigned char>(c)); };
    auto first = std::find_if(name.begin(), name.end(), visible);
    // base() gives the position just past the last visible character, so " Ann " yields the range
    // 1 to 4, "Ann". In a blank name `first` is the end and `last` the beginning, and an empty one
    // has both equal, so the test below refuses both and the old name stays.
    auto last = std::find_if(name.rbegin(), name.rend(), visible).base();
    if (first >= last) {
        Complete(std::move(done), false, "a name needs at least one visible character");
        return;
    }
    player_.assign(first, last);
    if (keepName_) keepName_(player_);
    Log("GamesClient: the player is now " + player_);
    Complete(std::move(done), true, {});
}

void LocalGamesClient::ShowLeaderboardUI() {
    if (signedIn_) screenOpen_ = true;
}

std::vector<ScoreRow> LocalGamesClient::Top(std::string_view leaderboardId, int count) const {
    return scores_->Top(leaderboardId, count);
}

void LocalGamesClient::Tick() {
    if (completions_.empty()) return;
    // The list is taken out first because a handler may call the client again: what it queues goes
    // to the emptied list and waits for the next Tick, without disturbing this loop.
    auto due = std::move(completions_);
    completions_.clear();
    for (auto& complete : due) complete();
}

void LocalGamesClient::Log(const std::string& line) const {
    if (debugLogging_) Debug::Log(line);
}

// Callers check their handler before wrapping it, since calling an empty std::function from Tick
// would throw.
void LocalGamesClient::Defer(std::function<void()> complete) {
    completions_.push_back(std::move(complete));
}

void LocalGamesClient::Complete(Completion done, bool success) {
    if (done) completions_.emplace_back([done = std::move(done), success] { done(success); });
}

void LocalGamesClient::Complete(ReportCompletion done, bool success, std::string reason) {
    if (done)
        completions_.emplace_back([done = std::move(done), success, reason = std::move(reason)] {
            done(success, reason);
        });
}
