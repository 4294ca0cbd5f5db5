// orbfling-server: options, open the storage, serve until SIGINT or SIGTERM with verifier
// processes beside; or, as `orbfling-server verify`, be one of those verifiers.
#include <fmt/format.h>
#include <signal.h>
#include <unistd.h>

#include <CLI/CLI.hpp>
#include <atomic>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <string>
#include <thread>

#include "api/Api.h"
#include "content/Content.h"
#include "http/HttpServer.h"
#include "session/ReplayVerifier.h"
#include "storage/CachedStorage.h"
#include "storage/OpenStorage.h"
#include "verify/VerifierPool.h"
#include "verify/VerifyWorker.h"

namespace {

// The initial values are the defaults, shown in the help where capture_default_str is used. An
// empty db or content and a connections of 0 mean "not given" and are resolved after parsing.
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
    int verifiers = 1;
    std::string content;
    double lease = 120;
};

// Filled from what follows the word verify; a --db placed before it goes to Options instead.
// ORBFLING_SERVER_DB is read for both.
struct VerifyOptions {
    std::string db;
    std::string content;
    std::string name;
    double lease = 120;
    double poll = 0.5;
    int maxJobs = 0;
    double idleExit = 0;
};

// $XDG_DATA_HOME/orbfling/leaderboard.db, beside the game's own save.
std::string DefaultDb() {
    const char* data = std::getenv("XDG_DATA_HOME");
    // A variable set to nothing counts as unset. With neither variable the path starts from the
    // current folder.
    if (data && *data) return fmt::format("{}/orbfling/leaderboard.db", data);
    const char* home = std::getenv("HOME");
    return fmt::format("{}/.local/share/orbfling/leaderboard.db", home && *home ? home : ".");
}

// Options are bound by reference: parsing writes straight into the struct, which must still exist
// then. A value outside its Range fails the parse, so main does not check it again.
void DescribeOptions(CLI::App& app, Options& options) {
    app.add_option("--listen", options.listen,
                   "HOST:PORT to listen on ([::1]:8080 for IPv6; port 0 takes a free one)")
        ->capture_default_str();
    // Stays empty when not given instead of being filled with DefaultDb(), because main makes the
    // folder only in that case.
    app.add_option("--db", options.db,
                   "The database: a SQLite file (made when missing), or postgresql://... (a "
                   "password goes in PGPASSWORD or ~/.pgpass, not here); default " +
                       DefaultDb())
        ->envname("ORBFLING_SERVER_DB");
    app.add_option("--threads", options.threads, "Serving threads")
        ->check(CLI::Range(1, 256))
        ->capture_default_str();
    // The range applies to a value that is given, so the initial 0 survives and main turns it into
    // the number of threads.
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
    app.add_option("--verifiers", options.verifiers,
                   "Verifier processes to run beside the server (orbfling-server verify); 0 when "
                   "every run is verified by verifiers on other machines")
        ->check(CLI::Range(0, 256))
        ->capture_default_str();
    // Not checked to be a folder here, as verify's own option is; main tries to load it before it
    // starts any verifier.
    app.add_option("--content", options.content,
                   "The game's content folder the verifiers play runs with (default: the "
                   "game's own)");
    app.add_option("--lease", options.lease,
                   "Seconds a verifier holds a run it took; a run whose verifier died is taken "
                   "again after this")
        ->check(CLI::Range(0.1, 86400.0))
        ->capture_default_str();
}

void DescribeVerifyOptions(CLI::App& verify, VerifyOptions& options) {
    verify.add_option("--db", options.db, "The database, as for the server")
        ->envname("ORBFLING_SERVER_DB");
    verify
        .add_option("--content", options.content,
                    "The game's content folder (default: the game's own); a run recorded "
                    "with other content is refused")
        ->check(CLI::ExistingDirectory);
    verify.add_option("--name", options.name,
                      "This verifier's name on the database (default: host:pid)");
    verify.add_option("--lease", options.lease, "Seconds a run taken is held")
        ->check(CLI::Range(0.1, 86400.0))
        ->capture_default_str();
    verify.add_option("--poll", options.poll, "Seconds between looks at an empty queue")
        ->check(CLI::Range(0.01, 60.0))
        ->capture_default_str();
    verify.add_option("--max-jobs", options.maxJobs, "Stop after this many runs (0: no limit)")
        ->check(CLI::Range(0, 1 << 30));
    verify
        .add_option("--idle-exit", options.idleExit,
                    "Stop once the queue has been empty this many seconds (0: never)")
        ->check(CLI::Range(0.0, 86400.0));
}

std::atomic<bool> gStop{false};

// Does nothing but an atomic store, since very little is allowed inside a signal handler. Verify
// passes the flag to its worker, which makes the actual stop.
extern "C" void OnStopSignal(int) { gStop.store(true); }

// Cuts off fractions of a millisecond: 0.5 gives 500, 0.0004 gives 0. The option ranges keep a
// lease at 100 or more and a poll at 10 or more, while an idle exit may be 0, which means never.
std::chrono::milliseconds Millis(double seconds) {
    return std::chrono::milliseconds(static_cast<int64_t>(seconds * 1000));
}

// Used by the server to test the content and by the verifier to work with it, so both treat a
// folder that was not given the same way.
ContentResult LoadContent(const std::string& dir) {
    return dir.empty() ? Content::Load() : Content::Load(dir);
}

// `orbfling-server verify`: one verifier until its limits or SIGTERM.
int Verify(const VerifyOptions& options) {
    // Installed before the content and the database are opened, so a signal in the meantime sets
    // gStop instead of killing the process. The flags are zero: without SA_RESTART a blocking
    // system call may return early with EINTR.
    struct sigaction stop {};
    stop.sa_handler = OnStopSignal;
    sigemptyset(&stop.sa_mask);
    sigaction(SIGTERM, &stop, nullptr);
    sigaction(SIGINT, &stop, nullptr);
    // Unlike the server, a verifier does not fall back to DefaultDb(): it has to be told which
    // database to work on.
    if (options.db.empty()) {
        fmt::print(stderr,
                   "orbfling-server verify: no database given (--db or ORBFLING_SERVER_DB)\n");
        return 1;
    }
    ContentResult content = LoadContent(options.content);
    if (!content) {
        fmt::print(stderr, "orbfling-server verify: {}\n", content.error());
        return 1;
    }
    // One connection is enough, as this process runs a single worker.
    auto storage = server::OpenStorage({options.db, 1});
    if (!storage) {
        fmt::print(stderr, "orbfling-server verify: {}\n", storage.error());
        return 1;
    }
    const ReplayVerifier verifier(*content);
    server::VerifyWorkerOptions workerOptions;
    workerOptions.name = options.name;
    workerOptions.lease = Millis(options.lease);
    workerOptions.poll = Millis(options.poll);
    workerOptions.maxJobs = options.maxJobs;
    workerOptions.idleExit = Millis(options.idleExit);
    server::VerifyWorker worker(**storage, verifier, workerOptions);
    // Padded to sixteen hex digits, so the lines of two verifiers can be compared at a glance.
    fmt::print(stderr, "orbfling-server verify: verifying runs of content {:016x}\n",
               (*content)->hash);
    const int done = worker.Run(gStop);
    fmt::print(stderr, "orbfling-server verify: stopped after {} runs\n", done);
    return 0;
}

// This program's own file, for starting verifiers of the same build.
std::string ThisProgram(const char* argv0) {
    // The link names the running file whatever argv[0] says, which may be a bare name found
    // through PATH. Where it cannot be read, argv[0] has to do.
    std::error_code ec;
    std::filesystem::path self = std::filesystem::read_symlink("/proc/self/exe", ec);
    return ec ? std::string(argv0) : self.string();
}

}  // namespace

// The storage, the cache, the Api and the HTTP server are built in that order and destroyed in
// reverse, so each outlives what is built on it. The port is bound and the content tried before
// any verifier starts, so those failures return 1 with no child process running.
int main(int argc, char** argv) {
    CLI::App app{"orbfling-server: the online leaderboard of orbfling (HTTP/1.1, JSON under /v1/)"};
    Options options;
    DescribeOptions(app, options);
    // The two strings are joined at compile time, so ORBFLING_VERSION must be a string literal.
    app.set_version_flag("--version", "orbfling-server " ORBFLING_VERSION);
    VerifyOptions verifyOptions;
    CLI::App* verify = app.add_subcommand(
        "verify", "Be a verifier: play queued runs again and put the verified ones on the boards");
    DescribeVerifyOptions(*verify, verifyOptions);
    // Returns from main by itself on a bad option, and also after --help or --version.
    CLI11_PARSE(app, argc, argv);
    if (verify->parsed()) return Verify(verifyOptions);

    server::StorageOptions storageOptions;
    storageOptions.db = options.db.empty() ? DefaultDb() : options.db;
    // Looks at the option and not at storageOptions.db, which is already filled in here.
    if (options.db.empty()) {
        // The default folder is ours to make; a folder named on the command line is not.
        std::error_code ignored;
        std::filesystem::create_directories(std::filesystem::path(storageOptions.db).parent_path(),
                                            ignored);
    }
    // With 8 threads and no --connections this gives 8.
    storageOptions.connections = options.connections > 0 ? options.connections : options.threads;
    auto storage = server::OpenStorage(storageOptions);
    if (!storage) {
        fmt::print(stderr, "orbfling-server: {}\n", storage.error());
        return 1;
    }

    // Takes over the storage, so the Api reaches the database only through the cache. The default
    // of 1 second becomes 1000 ms; 0 makes Top go straight to the database.
    server::CachedStorage cached(
        std::move(*storage),
        std::chrono::milliseconds(static_cast<int64_t>(options.topCache * 1000)));

    // By default an address gets 20 requests a second in bursts of 40, and a token 5 in bursts of
    // 20. A rate of 0 makes the burst 0 as well, which does no harm because RateLimiter takes rate
    // 0 as no limit.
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
    // From here the port is bound but nothing is served yet: early connections wait in the
    // system's queue until Run accepts them.
    if (Status listening = http.Listen(options.listen); !listening) {
        fmt::print(stderr, "orbfling-server: {}\n", listening.error());
        return 1;
    }
    // Content that does not load would only make every verifier fail at its start, again
    // and again: say so now.
    if (options.verifiers > 0) {
        // Loaded only to see whether it works, then dropped; a verifier process loads its own.
        // With --verifiers 0 the test is skipped, so such a server runs without the content.
        if (ContentResult content = LoadContent(options.content); !content) {
            fmt::print(stderr, "orbfling-server: the verifiers cannot start: {}\n",
                       content.error());
            return 1;
        }
    }
    server::VerifierPoolOptions poolOptions;
    poolOptions.program = ThisProgram(argv[0]);
    // Only the lease and the content folder are handed on as arguments; poll, job limit and idle
    // exit keep the defaults of verify.
    poolOptions.arguments = {"verify", "--lease", fmt::format("{}", options.lease)};
    if (!options.content.empty()) {
        poolOptions.arguments.push_back("--content");
        poolOptions.arguments.push_back(options.content);
    }
    // The resolved database, not options.db, so the verifiers work on the server's own even when
    // none was named.
    poolOptions.db = storageOptions.db;
    poolOptions.count = options.verifiers;
    server::VerifierPool verifiers(poolOptions);
    // The one line a script waits for: where to send requests.
    std::string shown = options.listen.substr(0, options.listen.rfind(':'));
    // http.port() gives the real port when 0 was asked for, and cutting at the last colon keeps an
    // IPv6 host's brackets. A PostgreSQL URL is not printed, since it may hold credentials.
    fmt::print(stderr, "orbfling-server: listening on {}:{} ({})\n", shown, http.port(),
               server::IsPostgresUrl(storageOptions.db) ? "PostgreSQL" : storageOptions.db);
    verifiers.Start();
    // Blocks until SIGINT or SIGTERM, so the verifiers are stopped only once requests are no
    // longer served.
    http.Run(options.threads, true);
    verifiers.Stop();
    fmt::print(stderr, "orbfling-server: stopped\n");
    return 0;
}
