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

namespace server {

using nlohmann::json;

struct Api::Context {
    const ApiRequest& request;
    Route route = Route::Unmatched;
    std::string_view query;
};

namespace {

// [SECTION] Parsing

std::vector<std::string_view> Split(std::string_view path) {
    std::vector<std::string_view> parts;
    size_t at = 1;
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
    while (!query.empty()) {
        size_t amp = query.find('&');
        std::string_view pair = query.substr(0, amp);
        size_t eq = pair.find('=');
        if (pair.substr(0, eq) == name)
            return eq == std::string_view::npos ? std::string_view() : pair.substr(eq + 1);
        if (amp == std::string_view::npos) break;
        query.remove_prefix(amp + 1);
    }
    return std::nullopt;
}

std::variant<int, ApiError> QueryInt(std::string_view query, const char* name, int fallback,
                                     int min, int max) {
    auto raw = QueryValue(query, name);
    if (!raw) return fallback;
    int value = 0;
    auto [end, ec] = std::from_chars(raw->data(), raw->data() + raw->size(), value);
    bool whole = !raw->empty() && ec == std::errc() && end == raw->data() + raw->size() &&
                 (*raw)[0] != '-' && (*raw)[0] != '+';
    if (!whole || value < min || value > max)
        return ApiError{400, fmt::format("{}_out_of_range", name),
                        fmt::format("{} must be a whole number from {} to {}", name, min, max)};
    return value;
}

std::variant<json, ApiError> ParseObject(std::string_view body) {
    json parsed = json::parse(body, nullptr, false);
    if (parsed.is_discarded())
        return ApiError{400, "malformed_json", "the body is not valid JSON (or not UTF-8)"};
    if (!parsed.is_object()) return ApiError{400, "wrong_type", "the body must be a JSON object"};
    return parsed;
}

std::string Dump(const json& value) {
    return value.dump(-1, ' ', false, json::error_handler_t::replace);
}

ApiResponse Json(int status, const json& body) { return ApiResponse{status, Dump(body)}; }

json EntryJson(const BoardEntry& entry) {
    return json{{"rank", entry.rank},
                {"player_id", entry.playerId},
                {"name", entry.name},
                {"level", entry.level}};
}

json EntriesJson(const std::vector<BoardEntry>& entries) {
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

int64_t Api::Now() const {
    if (options_.clock) return options_.clock();
    return std::chrono::duration_cast<std::chrono::milliseconds>(
               std::chrono::system_clock::now().time_since_epoch())
        .count();
}

ApiResponse Api::Handle(const ApiRequest& request) {
    const auto started = std::chrono::steady_clock::now();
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

ApiResponse Api::Refuse(const ApiError& error) {
    ApiResponse response = Error(error);
    metrics_.Record(Route::Unmatched, response.status, 0);
    return response;
}

ApiResponse Api::Dispatch(Context& context) {
    const ApiRequest& request = context.request;
    if (int wait = byAddress_.Take(request.client))
        return Error({429, "rate_limited",
                      fmt::format("too many requests from this address; try again in {} s", wait),
                      wait});
    std::string_view target = request.target, path = target.substr(0, target.find('?'));
    if (path.size() < target.size()) context.query = target.substr(path.size() + 1);
    const std::vector<std::string_view> parts = Split(path);
    const auto is = [&](std::initializer_list<std::string_view> shape) {
        if (parts.size() != shape.size()) return false;
        size_t i = 0;
        for (std::string_view want : shape) {
            // "*" stands for the board's name.
            if (want != "*" && parts[i] != want) return false;
            ++i;
        }
        return true;
    };
    const auto method = [&](std::string_view want, Route route) {
        context.route = route;
        return request.method == want;
    };
    const ApiError wrongMethod{405, "method_not_allowed", "this path takes another method"};
    if (path.size() <= 4 || path.substr(0, 4) != "/v1/")
        return Error({404, "not_found", "no such path (the API is under /v1/)"});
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
    if (is({"v1", "health"})) return method("GET", Route::Health) ? Health() : Error(wrongMethod);
    if (is({"v1", "metrics"}))
        return method("GET", Route::Metrics)
                   ? ApiResponse{200, metrics_.Render(), "text/plain; version=0.0.4"}
                   : Error(wrongMethod);
    context.route = Route::Unmatched;
    return Error({404, "not_found", "no such path"});
}

ApiResponse Api::Error(const ApiError& error) {
    ApiResponse response =
        Json(error.status, json{{"error", error.code}, {"message", error.message}});
    response.retryAfter = error.retryAfter;
    return response;
}

ApiResponse Api::StorageError(const StorageFailure& failure) {
    metrics_.RecordStorageFailure(failure.fault);
    if (options_.log)
        options_.log(failure.message);
    else
        fmt::print(stderr, "orbfling-server: {}\n", failure.message);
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
    if (token.empty())
        return Error({503, "no_randomness", "the server cannot make a token now", 1});
    Stored<int64_t> id = storage_.CreatePlayer(Tokens::Hash(token), Now());
    if (!id.ok()) return StorageError(id.failure());
    // The only time the token leaves the server: the hash is all it keeps.
    return Json(201, json{{"player_id", id.value()}, {"token", token}});
}

namespace {

std::optional<std::string_view> BearerToken(std::string_view authorization) {
    constexpr std::string_view kScheme = "Bearer ";
    if (authorization.size() < kScheme.size()) return std::nullopt;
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

std::optional<ApiResponse> Api::Authenticate(Context& context, PlayerRecord& player) {
    if (context.request.authorization.empty())
        return Error({401, "missing_token",
                      "this request needs the player's token (Authorization: Bearer TOKEN)"});
    std::optional<std::string_view> token = BearerToken(context.request.authorization);
    if (!token || !Tokens::WellFormed(*token))
        return Error({401, "wrong_token", "the token is not one this server gave"});
    std::string hash = Tokens::Hash(*token);
    if (int wait = byToken_.Take(hash))
        return Error({429, "rate_limited",
                      fmt::format("too many requests for this player; try again in {} s", wait),
                      wait});
    Stored<std::optional<PlayerRecord>> found = storage_.FindPlayer(hash);
    if (!found.ok()) return StorageError(found.failure());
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
    auto checked = DisplayName::Check(name->get_ref<const std::string&>());
    if (auto* error = std::get_if<ApiError>(&checked)) return Error(*error);
    const std::string& trimmed = std::get<std::string>(checked);
    Stored<Done> done = storage_.SetName(player.id, trimmed);
    if (!done.ok()) return StorageError(done.failure());
    return Json(200, json{{"player_id", player.id}, {"name", trimmed}});
}

// [SECTION] Boards

namespace {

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
    const int64_t now = Now();
    auto board = FindBoard(boardName, now);
    if (auto* error = std::get_if<ApiError>(&board)) return Error(*error);
    const Board& found = std::get<Board>(board);
    if (!found.TakesScoresAt(now))
        return Error({409, "board_closed",
                      fmt::format("{} closed at 24:00 UTC; it can still be read", found.name())});
    auto body = ParseObject(context.request.body);
    if (auto* error = std::get_if<ApiError>(&body)) return Error(*error);
    const json& object = std::get<json>(body);
    auto level = object.find("level");
    if (level == object.end())
        return Error({400, "missing_field", "the body needs \"level\", a whole number"});
    if (!level->is_number_integer())
        return Error({400, "wrong_type", "\"level\" must be a whole number"});
    bool inRange = level->is_number_unsigned()
                       ? level->get<uint64_t>() <= kMaxLevel
                       : level->get<int64_t>() >= 0 && level->get<int64_t>() <= kMaxLevel;
    if (!inRange)
        return Error(
            {422, "level_out_of_range", fmt::format("\"level\" must be from 0 to {}", kMaxLevel)});
    // Until runs come with replays, a level is kept as the player says it, unverified; the
    // replay check slots in here, before the score is stored.
    ScoreSubmission score{found.name(), player.id, level->get<int>(), false, now};
    Stored<SubmitOutcome> outcome = storage_.SubmitScore(score);
    if (!outcome.ok()) return StorageError(outcome.failure());
    return Json(200, json{{"board", found.name()},
                          {"level", outcome.value().best},
                          {"improved", outcome.value().improved},
                          {"verified", score.verified}});
}

ApiResponse Api::Top(Context& context, std::string_view boardName) {
    auto board = FindBoard(boardName, Now());
    if (auto* error = std::get_if<ApiError>(&board)) return Error(*error);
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
    auto radius = QueryInt(context.query, "radius", 5, 0, kMaxRadius);
    if (auto* error = std::get_if<ApiError>(&radius)) return Error(*error);
    const std::string& name = std::get<Board>(board).name();
    Stored<std::optional<Neighbourhood>> around =
        storage_.Around(name, player.id, std::get<int>(radius));
    if (!around.ok()) return StorageError(around.failure());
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
    json body = EntryJson(*entry.value());
    body["board"] = name;
    return Json(200, body);
}

ApiResponse Api::Health() {
    Stored<Done> ping = storage_.Ping();
    if (!ping.ok()) return StorageError(ping.failure());
    return Json(200, json{{"status", "ok"}});
}

}  // namespace server
