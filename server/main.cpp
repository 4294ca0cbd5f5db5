// orbfling-server: options, open the storage, serve until SIGINT or SIGTERM.
#include <fmt/format.h>

#include <CLI/CLI.hpp>
#include <cstdio>
#include <cstdlib>
#include <string>
#include <thread>

#include "api/Api.h"
#include "http/HttpServer.h"
#include "storage/CachedStorage.h"
#include "storage/OpenStorage.h"

namespace {

struct Options {
    std::string listen = "127.0.0.1:8080";
    std::string db;
    int threads = 4;
    int connections = 0;
    double headerTimeout = 10, bodyTimeout = 10;
    double addressRate = 20, tokenRate = 5;
    double topCache = 1;
    bool trustForwardedFor = false;
    bool accessLog = false;
};

// $XDG_DATA_HOME/orbfling/leaderboard.db, beside the game's own save.
std::string DefaultDb() {
    const char* data = std::getenv("XDG_DATA_HOME");
    if (data && *data) return fmt::format("{}/orbfling/leaderboard.db", data);
    const char* home = std::getenv("HOME");
    return fmt::format("{}/.local/share/orbfling/leaderboard.db", home && *home ? home : ".");
}

void DescribeOptions(CLI::App& app, Options& options) {
    app.add_option("--listen", options.listen,
                   "HOST:PORT to listen on ([::1]:8080 for IPv6; port 0 takes a free one)")
        ->capture_default_str();
    app.add_option("--db", options.db,
                   "The database: a SQLite file (made when missing), or postgresql://... (a "
                   "password goes in PGPASSWORD or ~/.pgpass, not here); default " +
                       DefaultDb())
        ->envname("ORBFLING_SERVER_DB");
    app.add_option("--threads", options.threads, "Serving threads")
        ->check(CLI::Range(1, 256))
        ->capture_default_str();
    app.add_option("--connections", options.connections,
                   "Database connections kept open (default: one per thread)")
        ->check(CLI::Range(1, 1024));
    app.add_option("--header-timeout", options.headerTimeout,
                   "Seconds a client has to send a request's headers (and an idle kept "
                   "connection lives)")
        ->check(CLI::Range(0.05, 3600.0))
        ->capture_default_str();
    app.add_option("--body-timeout", options.bodyTimeout,
                   "Seconds a client has to send a request's body, and to take the answer")
        ->check(CLI::Range(0.05, 3600.0))
        ->capture_default_str();
    app.add_option("--rate-address", options.addressRate,
                   "Requests per second one client address may make, in bursts of twice that "
                   "(0: no limit)")
        ->check(CLI::Range(0.0, 1e9))
        ->capture_default_str();
    app.add_option("--rate-token", options.tokenRate,
                   "Requests per second one player's token may make, in bursts of four times "
                   "that (0: no limit)")
        ->check(CLI::Range(0.0, 1e9))
        ->capture_default_str();
    app.add_option("--top-cache", options.topCache,
                   "Seconds a board's top is served from memory; scores through this process "
                   "refresh it at once, other processes' within this time (0: no cache)")
        ->check(CLI::Range(0.0, 3600.0))
        ->capture_default_str();
    app.add_flag("--trust-forwarded-for", options.trustForwardedFor,
                 "Behind a proxy on this machine: take the client's address from the last entry "
                 "of X-Forwarded-For");
    app.add_flag("--access-log", options.accessLog,
                 "One line per request on stderr (method, path, status, time; never a token)");
}

}  // namespace

int main(int argc, char** argv) {
    CLI::App app{"orbfling-server: the online leaderboard of orbfling (HTTP/1.1, JSON under /v1/)"};
    Options options;
    DescribeOptions(app, options);
    app.set_version_flag("--version", "orbfling-server " ORBFLING_VERSION);
    CLI11_PARSE(app, argc, argv);

    server::StorageOptions storageOptions;
    storageOptions.db = options.db.empty() ? DefaultDb() : options.db;
    storageOptions.connections = options.connections > 0 ? options.connections : options.threads;
    auto storage = server::OpenStorage(storageOptions);
    if (!storage) {
        fmt::print(stderr, "orbfling-server: {}\n", storage.error());
        return 1;
    }

    server::CachedStorage cached(
        std::move(*storage),
        std::chrono::milliseconds(static_cast<int64_t>(options.topCache * 1000)));

    server::ApiOptions apiOptions;
    apiOptions.addressRate = options.addressRate;
    apiOptions.addressBurst = 2 * options.addressRate;
    apiOptions.tokenRate = options.tokenRate;
    apiOptions.tokenBurst = 4 * options.tokenRate;
    server::Api api(cached, apiOptions);

    server::HttpOptions httpOptions;
    httpOptions.headerTimeout =
        std::chrono::milliseconds(static_cast<int64_t>(options.headerTimeout * 1000));
    httpOptions.bodyTimeout =
        std::chrono::milliseconds(static_cast<int64_t>(options.bodyTimeout * 1000));
    httpOptions.trustForwardedFor = options.trustForwardedFor;
    httpOptions.accessLog = options.accessLog;
    server::HttpServer http(api, httpOptions);
    if (Status listening = http.Listen(options.listen); !listening) {
        fmt::print(stderr, "orbfling-server: {}\n", listening.error());
        return 1;
    }
    // The one line a script waits for: where to send requests.
    std::string shown = options.listen.substr(0, options.listen.rfind(':'));
    fmt::print(stderr, "orbfling-server: listening on {}:{} ({})\n", shown, http.port(),
               server::IsPostgresUrl(storageOptions.db) ? "PostgreSQL" : storageOptions.db);
    http.Run(options.threads, true);
    fmt::print(stderr, "orbfling-server: stopped\n");
    return 0;
}
