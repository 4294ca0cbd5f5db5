// The HTTP API under /v1/, without the network: a parsed request in, one response out. Each
// route parses and checks its input into typed values, makes one storage call and renders one
// body; every refusal is a 4xx or 5xx with {"error": CODE, "message": TEXT}.
#pragma once

#include <cstdint>
#include <functional>
#include <optional>
#include <string>
#include <string_view>

#include "api/ApiError.h"
#include "api/Metrics.h"
#include "api/RateLimiter.h"
#include "storage/Storage.h"

namespace server {

struct ApiRequest {
    std::string_view method;
    /// The request target: path and query.
    std::string_view target;
    /// The Authorization header's value, empty when absent.
    std::string_view authorization;
    std::string_view body;
    /// Who sent it (an address), for the per-address limit.
    std::string client;
};

struct ApiResponse {
    int status = 200;
    std::string body;
    std::string contentType = "application/json";
    /// Seconds for a Retry-After header; 0 sends none.
    int retryAfter = 0;
};

struct ApiOptions {
    /// Requests per second a client address may make (0: no limit), and its burst.
    double addressRate = 20, addressBurst = 40;
    /// Requests per second one player's token may make (0: no limit), and its burst.
    double tokenRate = 5, tokenBurst = 20;
    /// Unix time in milliseconds; tests set the day.
    std::function<int64_t()> clock;
    /// Where one line per failed storage call goes; stderr when empty.
    std::function<void(const std::string&)> log;
};

class Api {
  public:
    static constexpr int kMaxLevel = 100000;
    static constexpr int kMaxTop = 100;
    static constexpr int kMaxRadius = 50;

    Api(Storage& storage, ApiOptions options = {});

    /// Whether a request to `target` carries a run's replay and so takes the larger body cap.
    static bool TakesReplay(std::string_view method, std::string_view target);

    /// Answers one request; never throws.
    ApiResponse Handle(const ApiRequest& request);
    /// The answer to a request the HTTP layer refused before it reached a route (too large,
    /// malformed, too slow), counted like any other.
    ApiResponse Refuse(const ApiError& error);

    Metrics& metrics() { return metrics_; }

  private:
    struct Context;
    ApiResponse Dispatch(Context& context);
    ApiResponse CreatePlayer(Context& context);
    ApiResponse SetName(Context& context);
    ApiResponse SubmitScore(Context& context, std::string_view board);
    ApiResponse Top(Context& context, std::string_view board);
    ApiResponse Around(Context& context, std::string_view board);
    ApiResponse Me(Context& context, std::string_view board);
    ApiResponse Submission(Context& context, std::string_view id);
    ApiResponse WatchReplay(Context& context, std::string_view board, std::string_view playerId);
    ApiResponse MetricsText();
    ApiResponse Health();
    /// Fills `player` from the request's bearer token, or answers the refusal.
    std::optional<ApiResponse> Authenticate(Context& context, PlayerRecord& player);

    int64_t Now() const;
    ApiResponse Error(const ApiError& error);
    ApiResponse StorageError(const StorageFailure& failure);

    Storage& storage_;
    ApiOptions options_;
    RateLimiter byAddress_, byToken_;
    Metrics metrics_;
};

}  // namespace server
