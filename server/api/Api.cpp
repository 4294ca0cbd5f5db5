/*
 * Answers one HTTP request at a time from a Storage. Handle times the work, catches exceptions and
 * records metrics; Dispatch charges the client's address, matches the path and calls a route
 * handler. Handlers that need a player authenticate first, then check the board, query or body,
 * and only then read or change board data. Expected failures travel as values, ApiError in a
 * variant or a failure in Stored, and Error and StorageError turn them into answers. A submitted
 * score is only queued here, and its player follows it through Submission.
 */
#include "api/Api.h"

#include <fmt/format.h>

#include <charconv>
#include <chrono>
#include <cstdio>
#include <nlohmann/json.hpp>
#include <optional>
#include <variant>
#include <vector>

#include "api/Board.h"
#include "api/DisplayName.h"
#include "api/Tokens.h"
#include "platform/core/Base64.h"

namespace server {

using nlohmann::json;

// What Dispatch shares with the handlers for one request. It holds the request by reference and
// the query as a view into its target, so it must not outlive the call to Handle.
struct Api::Context {
    const ApiRequest& request;
    // Stays Unmatched until a path shape fits, so requests refused by the address limit are
    // counted there too.
    Route route = Route::Unmatched;
    std::string_view query;
};

namespace {

// [SECTION] Parsing

std::vector<std::string_view> Split(std::string_view path) {
    std::vector<std::string_view> parts;
    // Skips the leading slash. Empty parts are kept: "/v1/boards/" gives "v1", "boards" and "", so
    // a path with a trailing slash does not match the shape without one.
    size_t at = 1;
    // The <= lets a path that ends in a slash yield its last, empty part; substr accepts a start
    // equal to the size.
    while (at <= path.size()) {
        size_t slash = path.find('/', at);
        if (slash == std::string_view::npos) slash = path.size();
        parts.push_back(path.substr(at, slash - at));
        at = slash + 1;
    }
    return parts;
}

// The raw value of a query parameter (the first one of that name), or nothing.
std::optional<std::string_view> QueryValue(std::string_view query, std::string_view name) {
    // For "limit=5&limit=9" the value of limit is "5". A bare "limit" gives an empty value, which
    // callers can tell from an absent one. Nothing is percent-decoded.
    while (!query.empty()) {
        size_t amp = query.find('&');
        std::string_view pair = query.substr(0, amp);
        size_t eq = pair.find('=');
        // Without an equals sign eq is npos, so substr takes the whole pair as the name.
        if (pair.substr(0, eq) == name)
            return eq == std::string_view::npos ? std::string_view() : pair.substr(eq + 1);
        if (amp == std::string_view::npos) break;
        query.remove_prefix(amp + 1);
    }
    return std::nullopt;
}

// The fallback is used only when the parameter is absent: "limit=" is an error, not a request for
// the default. The error code is built from the name, as in "limit_out_of_range".
std::variant<int, ApiError> QueryInt(std::string_view query, const char* name, int fallback,
                                     int min, int max) {
    auto raw = QueryValue(query, name);
    if (!raw) return fallback;
    int value = 0;
    auto [end, ec] = std::from_chars(raw->data(), raw->data() + raw->size(), value);
    // from_chars stops at the first character it cannot use, so "10x" is caught by end falling
    // short and an overflow by ec. It would read "-0" as 0, hence the separate sign test, which is
    // reached only when the value is not empty.
    bool whole = !raw->empty() && ec == std::errc() && end == raw->data() + raw->size() &&
                 (*raw)[0] != '-' && (*raw)[0] != '+';
    if (!whole || value < min || value > max)
        return ApiError{400, fmt::format("{}_out_of_range", name),
                        fmt::format("{} must be a whole number from {} to {}", name, min, max)};
    return value;
}

std::variant<json, ApiError> ParseObject(std::string_view body) {
    // With exceptions turned off, a syntax error comes back as a discarded value.
    json parsed = json::parse(body, nullptr, false);
    if (parsed.is_discarded())
        return ApiError{400, "malformed_json", "the body is not valid JSON (or not UTF-8)"};
    if (!parsed.is_object()) return ApiError{400, "wrong_type", "the body must be a JSON object"};
    return parsed;
}

std::string Dump(const json& value) {
    // Writes compact JSON. Invalid UTF-8 inside a string is replaced with U+FFFD, where the
    // default handler would throw.
    return value.dump(-1, ' ', false, json::error_handler_t::replace);
}

ApiResponse Json(int status, const json& body) { return ApiResponse{status, Dump(body)}; }

json EntryJson(const BoardEntry& entry) {
    return json{{"rank", entry.rank},
                {"player_id", entry.playerId},
                {"name", entry.name},
                {"level", entry.level},
                {"verified", entry.verified}};
}

// A whole positive number in a path, or nothing.
std::optional<int64_t> PathId(std::string_view text) {
    int64_t value = 0;
    auto [end, ec] = std::from_chars(text.data(), text.data() + text.size(), value);
    // Refuses empty text, trailing characters, overflow, zero and signs. Leading zeros pass, so
    // "007" is 7.
    if (text.empty() || ec != std::errc() || end != text.data() + text.size() || value <= 0 ||
        text[0] == '+' || text[0] == '-')
        return std::nullopt;
    return value;
}

json SubmissionJson(const SubmissionRecord& record) {
    // The id goes out as a string, so clients that read JSON numbers as doubles do not round ids
    // above 2^53.
    json body{{"submission", std::to_string(record.id)},
              {"board", record.board},
              {"status", StatusName(record.status)},
              {"claimed", record.claimedLevel}};
    // A level and improved appear only once the run is verified, and a reason only when it was
    // refused; in other states the client sees just the claimed level.
    if (record.status == SubmissionStatus::Verified) {
        body["level"] = record.level;
        body["improved"] = record.improved;
    }
    if (record.status == SubmissionStatus::Refused) body["reason"] = record.reason;
    return body;
}

json EntriesJson(const std::vector<BoardEntry>& entries) {
    // Starts as an array, so that an empty board is written as [] and not as null.
    json list = json::array();
    for (const BoardEntry& entry : entries) list.push_back(EntryJson(entry));
    return list;
}

}  // namespace

// [SECTION] Dispatch

Api::Api(Storage& storage, ApiOptions options)
    : storage_(storage),
      options_(std::move(options)),
      byAddress_(options_.addressRate, options_.addressBurst),
      byToken_(options_.tokenRate, options_.tokenBurst) {}

// Milliseconds since the Unix epoch, from the clock in the options when one is set. Board days are
// judged by this value, so a replacement clock must use the same unit and epoch.
int64_t Api::Now() const {
    if (options_.clock) return options_.clock();
    return std::chrono::duration_cast<std::chrono::milliseconds>(
               std::chrono::system_clock::now().time_since_epoch())
        .count();
}

ApiResponse Api::Handle(const ApiRequest& request) {
    // The steady clock keeps the measured duration right when the system time is adjusted.
    const auto started = std::chrono::steady_clock::now();
    // Declared outside the try, so the route that Dispatch found is still known to the metrics
    // when a handler throws.
    Context context{request, Route::Unmatched, {}};
    ApiResponse response;
    try {
        response = Dispatch(context);
    } catch (const std::exception&) {
        // Only allocation can throw this far (json and strings); say nothing more to the client.
        response = Error({500, "internal", "the server could not answer this request"});
    }
    metrics_.Record(
        context.route, response.status,
        std::chrono::duration<double>(std::chrono::steady_clock::now() - started).count());
    return response;
}

// Builds an error answer without going through Dispatch and still counts it, under Unmatched and
// with a duration of zero.
ApiResponse Api::Refuse(const ApiError& error) {
    ApiResponse response = Error(error);
    metrics_.Record(Route::Unmatched, response.status, 0);
    return response;
}

// Needs only the method and target, so it can be asked before the body is read. It repeats the
// shape of the scores route in Dispatch, and the two must change together. It does not look at
// whether the board exists.
bool Api::TakesReplay(std::string_view method, std::string_view target) {
    if (method != "POST") return false;
    const std::string_view path = target.substr(0, target.find('?'));
    const std::vector<std::string_view> parts = Split(path);
    return parts.size() == 4 && parts[0] == "v1" && parts[1] == "boards" && parts[3] == "scores";
}

ApiResponse Api::Dispatch(Context& context) {
    const ApiRequest& request = context.request;
    // Take gives the seconds to wait, or 0 to go ahead. It runs before the path is looked at, so
    // requests for unknown paths use up the allowance as well.
    if (int wait = byAddress_.Take(request.client))
        return Error({429, "rate_limited",
                      fmt::format("too many requests from this address; try again in {} s", wait),
                      wait});
    std::string_view target = request.target, path = target.substr(0, target.find('?'));
    // A path shorter than the target means there was a question mark, which the + 1 skips:
    // "/v1/boards/alltime/top?limit=5" leaves "limit=5".
    if (path.size() < target.size()) context.query = target.substr(path.size() + 1);
    const std::vector<std::string_view> parts = Split(path);
    const auto is = [&](std::initializer_list<std::string_view> shape) {
        // The count must agree exactly, which is also what makes parts[2] and parts[4] valid in
        // the calls below.
        if (parts.size() != shape.size()) return false;
        size_t i = 0;
        for (std::string_view want : shape) {
            // "*" stands for a name or an id.
            if (want != "*" && parts[i] != want) return false;
            ++i;
        }
        return true;
    };
    // Sets the route before comparing the method, so a 405 is counted under the path it was sent
    // to.
    const auto method = [&](std::string_view want, Route route) {
        context.route = route;
        return request.method == want;
    };
    const ApiError wrongMethod{405, "method_not_allowed", "this path takes another method"};
    // Exactly "/v1/" is refused here too, since nothing follows the prefix.
    if (path.size() <= 4 || path.substr(0, 4) != "/v1/")
        return Error({404, "not_found", "no such path (the API is under /v1/)"});
    // No path fits two of these shapes, so the order of the tests does not matter. A new shape
    // with "*" in it must keep that true or be placed with care.
    if (is({"v1", "players"}))
        return method("POST", Route::CreatePlayer) ? CreatePlayer(context) : Error(wrongMethod);
    if (is({"v1", "players", "me", "name"}))
        return method("PUT", Route::SetName) ? SetName(context) : Error(wrongMethod);
    if (is({"v1", "boards", "*", "scores"}))
        return method("POST", Route::SubmitScore) ? SubmitScore(context, parts[2])
                                                  : Error(wrongMethod);
    if (is({"v1", "boards", "*", "top"}))
        return method("GET", Route::Top) ? Top(context, parts[2]) : Error(wrongMethod);
    if (is({"v1", "boards", "*", "around", "me"}))
        return method("GET", Route::Around) ? Around(context, parts[2]) : Error(wrongMethod);
    if (is({"v1", "boards", "*", "me"}))
        return method("GET", Route::Me) ? Me(context, parts[2]) : Error(wrongMethod);
    if (is({"v1", "boards", "*", "players", "*", "replay"}))
        return method("GET", Route::Replay) ? WatchReplay(context, parts[2], parts[4])
                                            : Error(wrongMethod);
    if (is({"v1", "submissions", "*"}))
        return method("GET", Route::Submission) ? Submission(context, parts[2])
                                                : Error(wrongMethod);
    if (is({"v1", "health"})) return method("GET", Route::Health) ? Health() : Error(wrongMethod);
    if (is({"v1", "metrics"}))
        return method("GET", Route::Metrics) ? MetricsText() : Error(wrongMethod);
    context.route = Route::Unmatched;
    return Error({404, "not_found", "no such path"});
}

ApiResponse Api::Error(const ApiError& error) {
    ApiResponse response =
        Json(error.status, json{{"error", error.code}, {"message", error.message}});
    // The wait travels beside the JSON body, not in it.
    response.retryAfter = error.retryAfter;
    return response;
}

// The failure's own message goes only to the log or stderr; the client gets a fixed text that
// reveals nothing of the database.
ApiResponse Api::StorageError(const StorageFailure& failure) {
    metrics_.RecordStorageFailure(failure.fault);
    if (options_.log)
        options_.log(failure.message);
    else
        fmt::print(stderr, "orbfling-server: {}\n", failure.message);
    // Both 503 answers name a wait, 1 second for storage that is not answering and 30 for storage
    // that is full. An internal fault falls through to a 500 that suggests none.
    switch (failure.fault) {
        case StorageFault::Unavailable:
            return Error({503, "storage_unavailable",
                          "the leaderboard's storage is not answering; try again shortly", 1});
        case StorageFault::Full:
            return Error({503, "storage_full",
                          "the leaderboard's storage is full; nothing was written", 30});
        case StorageFault::Internal:
            break;
    }
    return Error({500, "internal", "the server could not answer this request"});
}

// [SECTION] Players

ApiResponse Api::CreatePlayer(Context&) {
    std::string token = Tokens::Make();
    // Checked before hashing, because otherwise every player made without randomness would be
    // stored under the same hash.
    if (token.empty())
        return Error({503, "no_randomness", "the server cannot make a token now", 1});
    Stored<int64_t> id = storage_.CreatePlayer(Tokens::Hash(token), Now());
    if (!id.ok()) return StorageError(id.failure());
    // The only time the token leaves the server: the hash is all it keeps.
    return Json(201, json{{"player_id", id.value()}, {"token", token}});
}

namespace {

// Accepts the scheme in any letter case and drops spaces around the token: "bearer  abc " gives
// "abc". The result can be empty, which is left for the caller to judge.
std::optional<std::string_view> BearerToken(std::string_view authorization) {
    constexpr std::string_view kScheme = "Bearer ";
    if (authorization.size() < kScheme.size()) return std::nullopt;
    // Compares the six letters only; the space after them is tested on its own below. The size
    // check above keeps both within bounds.
    for (size_t i = 0; i < kScheme.size() - 1; ++i)
        if (std::tolower(static_cast<unsigned char>(authorization[i])) !=
            std::tolower(static_cast<unsigned char>(kScheme[i])))
            return std::nullopt;
    if (authorization[kScheme.size() - 1] != ' ') return std::nullopt;
    std::string_view token = authorization.substr(kScheme.size());
    while (!token.empty() && token.front() == ' ') token.remove_prefix(1);
    while (!token.empty() && token.back() == ' ') token.remove_suffix(1);
    return token;
}

}  // namespace

// Returns nothing on success, with player filled in, or else the answer to send. Callers must
// return that answer at once, as player is then left unset.
std::optional<ApiResponse> Api::Authenticate(Context& context, PlayerRecord& player) {
    if (context.request.authorization.empty())
        return Error({401, "missing_token",
                      "this request needs the player's token (Authorization: Bearer TOKEN)"});
    std::optional<std::string_view> token = BearerToken(context.request.authorization);
    // A token of the wrong form is turned away before it costs a hash, a place in the limiter or a
    // database lookup.
    if (!token || !Tokens::WellFormed(*token))
        return Error({401, "wrong_token", "the token is not one this server gave"});
    std::string hash = Tokens::Hash(*token);
    // Keyed by the hash, so the limiter never holds the token itself, and charged before the
    // lookup, so a flood on one token does not reach the database.
    if (int wait = byToken_.Take(hash))
        return Error({429, "rate_limited",
                      fmt::format("too many requests for this player; try again in {} s", wait),
                      wait});
    Stored<std::optional<PlayerRecord>> found = storage_.FindPlayer(hash);
    if (!found.ok()) return StorageError(found.failure());
    // An unknown token gets the same answer as a malformed one, so the reply does not tell the two
    // apart.
    if (!found.value() || !Tokens::SameHash(found.value()->tokenHash, hash))
        return Error({401, "wrong_token", "the token is not one this server gave"});
    player = std::move(*found.value());
    return std::nullopt;
}

ApiResponse Api::SetName(Context& context) {
    PlayerRecord player;
    if (auto refusal = Authenticate(context, player)) return *refusal;
    auto body = ParseObject(context.request.body);
    if (auto* error = std::get_if<ApiError>(&body)) return Error(*error);
    const json& object = std::get<json>(body);
    auto name = object.find("name");
    if (name == object.end())
        return Error({400, "missing_field", "the body needs \"name\", a string"});
    if (!name->is_string()) return Error({400, "wrong_type", "\"name\" must be a string"});
    // Check returns either an error or the name to keep. That returned form is what is stored and
    // sent back, so the client learns of any change to what it typed.
    auto checked = DisplayName::Check(name->get_ref<const std::string&>());
    if (auto* error = std::get_if<ApiError>(&checked)) return Error(*error);
    const std::string& trimmed = std::get<std::string>(checked);
    Stored<Done> done = storage_.SetName(player.id, trimmed);
    if (!done.ok()) return StorageError(done.failure());
    return Json(200, json{{"player_id", player.id}, {"name", trimmed}});
}

// [SECTION] Boards

namespace {

// A name that does not parse and a day that has not begun get the same 404. The time is passed in
// so that a caller can judge everything by one instant.
std::variant<Board, ApiError> FindBoard(std::string_view name, int64_t now) {
    std::optional<Board> board = Board::Parse(name);
    if (!board || !board->OpenedBy(now))
        return ApiError{404, "unknown_board",
                        "no such board: the boards are \"alltime\" and \"daily-YYYY-MM-DD\" "
                        "(a UTC day that has begun)"};
    return *board;
}

}  // namespace

ApiResponse Api::SubmitScore(Context& context, std::string_view boardName) {
    PlayerRecord player;
    if (auto refusal = Authenticate(context, player)) return *refusal;
    // Read once and used for the board's opening, its closing and the submission's time; separate
    // readings around midnight UTC could disagree.
    const int64_t now = Now();
    auto board = FindBoard(boardName, now);
    if (auto* error = std::get_if<ApiError>(&board)) return Error(*error);
    const Board& found = std::get<Board>(board);
    // A daily board whose day is over is still found, so this is a 409 and not a 404: reading it
    // works, adding to it does not.
    if (!found.TakesScoresAt(now))
        return Error({409, "board_closed",
                      fmt::format("{} closed at 24:00 UTC; it can still be read", found.name())});
    auto body = ParseObject(context.request.body);
    if (auto* error = std::get_if<ApiError>(&body)) return Error(*error);
    const json& object = std::get<json>(body);
    auto level = object.find("level");
    if (level == object.end())
        return Error({400, "missing_field", "the body needs \"level\", a whole number"});
    // True for signed and unsigned integers alike, but not for 5.0, which the parser stores as a
    // floating-point number.
    if (!level->is_number_integer())
        return Error({400, "wrong_type", "\"level\" must be a whole number"});
    // The parser keeps non-negative integers as unsigned. Comparing each kind in its own type
    // stops a huge value such as 2^63 from turning negative and slipping past, and get<int> below
    // relies on this test.
    bool inRange = level->is_number_unsigned()
                       ? level->get<uint64_t>() <= kMaxLevel
                       : level->get<int64_t>() >= 0 && level->get<int64_t>() <= kMaxLevel;
    if (!inRange)
        return Error(
            {422, "level_out_of_range", fmt::format("\"level\" must be from 0 to {}", kMaxLevel)});
    auto replay = object.find("replay");
    if (replay == object.end())
        return Error(
            {400, "missing_field", "the body needs \"replay\", the run's replay file in base64"});
    if (!replay->is_string())
        return Error({400, "wrong_type", "\"replay\" must be a string (the replay in base64)"});
    std::optional<std::string> bytes = Base64::Decode(replay->get_ref<const std::string&>());
    if (!bytes || bytes->empty())
        return Error({400, "malformed_replay",
                      "\"replay\" is not standard base64 with padding, or is empty"});
    // The level reaches the board only once a verifier has played the run again: the queue
    // takes it here, and the player asks after it at /v1/submissions/{id}.
    RunSubmission run{found.name(), player.id, level->get<int>(), std::move(*bytes), {}, now};
    // Hashed from run.replay because the decoded bytes have already been moved there and the
    // optional's string can no longer be relied on.
    run.replayHash = Tokens::Hash(run.replay);
    Stored<EnqueueOutcome> outcome = storage_.Enqueue(run);
    if (!outcome.ok()) return StorageError(outcome.failure());
    // A replay sent by someone else first is a conflict. One the same player sent before answers
    // 200 with the existing id and current status, so a client that lost the first answer can
    // simply send again. Only a new run goes on to the 202 below.
    switch (outcome.value().kind) {
        case EnqueueOutcome::Kind::TakenByAnother:
            return Error({409, "replay_taken", "another player submitted this replay first"});
        case EnqueueOutcome::Kind::Resubmitted: {
            const SubmissionRecord& existing = outcome.value().submission;
            return Json(200, json{{"board", existing.board},
                                  {"submission", std::to_string(existing.id)},
                                  {"status", StatusName(existing.status)}});
        }
        case EnqueueOutcome::Kind::Queued:
            break;
    }
    return Json(202, json{{"board", found.name()},
                          {"submission", std::to_string(outcome.value().submission.id)},
                          {"status", "queued"}});
}

ApiResponse Api::Submission(Context& context, std::string_view idText) {
    PlayerRecord player;
    if (auto refusal = Authenticate(context, player)) return *refusal;
    // Shared by every way of not finding the submission, including an id such as "abc" or "0",
    // which therefore gives a 404 and not a 400.
    const ApiError unknown{404, "unknown_submission", "this player has no such submission"};
    std::optional<int64_t> id = PathId(idText);
    if (!id) return Error(unknown);
    Stored<std::optional<SubmissionRecord>> found = storage_.FindSubmission(*id);
    if (!found.ok()) return StorageError(found.failure());
    // Another player's submission is no more there than one that never was.
    if (!found.value() || found.value()->playerId != player.id) return Error(unknown);
    return Json(200, SubmissionJson(*found.value()));
}

// Asks for no token, so anyone can fetch a replay by board and player id. A malformed id and a
// player without a replay get the same answer.
ApiResponse Api::WatchReplay(Context&, std::string_view boardName, std::string_view playerText) {
    auto board = FindBoard(boardName, Now());
    if (auto* error = std::get_if<ApiError>(&board)) return Error(*error);
    const ApiError none{404, "no_replay", "this player has no replay on this board"};
    std::optional<int64_t> playerId = PathId(playerText);
    if (!playerId) return Error(none);
    Stored<std::optional<std::string>> bytes =
        storage_.ReplayOf(std::get<Board>(board).name(), *playerId);
    if (!bytes.ok()) return StorageError(bytes.failure());
    if (!bytes.value()) return Error(none);
    // Sends the stored bytes as they are, unlike the upload, which carries them as base64 inside
    // JSON.
    return ApiResponse{200, std::move(*bytes.value()), "application/octet-stream"};
}

ApiResponse Api::MetricsText() {
    Stored<QueueStats> queue = storage_.Stats(Now());
    // The request counters are worth having even when the database is not answering.
    if (!queue.ok()) {
        // Recorded directly and not through StorageError, which would replace the counters with an
        // error answer. It comes before Render, so this very reply already includes the failure.
        metrics_.RecordStorageFailure(queue.failure().fault);
        return ApiResponse{200, metrics_.Render(), "text/plain; version=0.0.4"};
    }
    return ApiResponse{200, metrics_.Render(&queue.value()), "text/plain; version=0.0.4"};
}

ApiResponse Api::Top(Context& context, std::string_view boardName) {
    auto board = FindBoard(boardName, Now());
    if (auto* error = std::get_if<ApiError>(&board)) return Error(*error);
    // Gives 10 entries when no limit is sent and refuses values outside 1 to kMaxTop instead of
    // clamping them. The board is checked first, so an unknown board wins over a bad limit.
    auto limit = QueryInt(context.query, "limit", 10, 1, kMaxTop);
    if (auto* error = std::get_if<ApiError>(&limit)) return Error(*error);
    const std::string& name = std::get<Board>(board).name();
    Stored<std::vector<BoardEntry>> entries = storage_.Top(name, std::get<int>(limit));
    if (!entries.ok()) return StorageError(entries.failure());
    return Json(200, json{{"board", name}, {"entries", EntriesJson(entries.value())}});
}

ApiResponse Api::Around(Context& context, std::string_view boardName) {
    PlayerRecord player;
    if (auto refusal = Authenticate(context, player)) return *refusal;
    auto board = FindBoard(boardName, Now());
    if (auto* error = std::get_if<ApiError>(&board)) return Error(*error);
    // Unlike the limit in Top, a radius of 0 is accepted.
    auto radius = QueryInt(context.query, "radius", 5, 0, kMaxRadius);
    if (auto* error = std::get_if<ApiError>(&radius)) return Error(*error);
    const std::string& name = std::get<Board>(board).name();
    Stored<std::optional<Neighbourhood>> around =
        storage_.Around(name, player.id, std::get<int>(radius));
    if (!around.ok()) return StorageError(around.failure());
    // Two layers: ok() says that storage answered, and the optional inside says whether the player
    // has a score on this board.
    if (!around.value())
        return Error({404, "not_on_board", fmt::format("this player has no score on {}", name)});
    return Json(200, json{{"board", name},
                          {"rank", around.value()->me.rank},
                          {"entries", EntriesJson(around.value()->entries)}});
}

ApiResponse Api::Me(Context& context, std::string_view boardName) {
    PlayerRecord player;
    if (auto refusal = Authenticate(context, player)) return *refusal;
    auto board = FindBoard(boardName, Now());
    if (auto* error = std::get_if<ApiError>(&board)) return Error(*error);
    const std::string& name = std::get<Board>(board).name();
    Stored<std::optional<BoardEntry>> entry = storage_.Rank(name, player.id);
    if (!entry.ok()) return StorageError(entry.failure());
    if (!entry.value())
        return Error({404, "not_on_board", fmt::format("this player has no score on {}", name)});
    // The same fields as an entry in the lists, with the board's name added beside them.
    json body = EntryJson(*entry.value());
    body["board"] = name;
    return Json(200, body);
}

// Asks the database as well, so a running server with failing storage reports a 503 or 500 here.
// It needs no token but still counts against the address limit in Dispatch.
ApiResponse Api::Health() {
    Stored<Done> ping = storage_.Ping();
    if (!ping.ok()) return StorageError(ping.failure());
    return Json(200, json{{"status", "ok"}});
}

}  // namespace server
