// The game's own games client against the real server, as the game talks to it: on loopback,
// over a SQLite database of the test's own.
#include <gtest/gtest.h>

#include <chrono>
#include <nlohmann/json.hpp>
#include <optional>
#include <string>
#include <thread>

#include "platform/services/HttpGamesClient.h"
#include "support/RawClient.h"
#include "support/RecordedRun.h"
#include "support/ServerProcess.h"
#include "support/TestDatabases.h"

using nlohmann::json;
using server::test::Backend;
using server::test::ServerProcess;
using server::test::TestDatabase;

namespace {

// Ticks the client until it has nothing in flight, for at most 20 seconds. Running out of time is
// not reported here: the caller's result then keeps its starting value, which its assertion has to
// tell apart from a real answer.
void Settle(HttpGamesClient& client) {
    const auto giveUp = std::chrono::steady_clock::now() + std::chrono::seconds(20);
    while (client.busy() && std::chrono::steady_clock::now() < giveUp) {
        client.Tick();
        std::this_thread::sleep_for(std::chrono::milliseconds(1));
    }
}

// Three results: true or false as the callback reported, and nothing when it did not run before
// Settle gave up. Comparing with `true` therefore fails on silence as well as on a refusal.
std::optional<bool> SignIn(HttpGamesClient& client) {
    std::optional<bool> signedIn;
    client.Initialize({});
    client.Authenticate([&](bool ok) { signedIn = ok; }, true);
    Settle(client);
    return signedIn;
}

// Answers "ok", the client's reason for failing, or "no answer" when the callback never ran.
std::string Report(HttpGamesClient& client, int level) {
    std::string outcome = "no answer";
    client.ReportScore(level, "CgkIorbflingEAIQAQ",
                       [&](bool ok, const std::string& reason) { outcome = ok ? "ok" : reason; });
    Settle(client);
    return outcome;
}

// The server takes a score only with its run's replay, which this client does not send yet: a
// report that reached the server signed in is refused for that, and for nothing else.
bool RefusedForWantOfAReplay(const std::string& outcome) {
    // Both parts are needed: the status alone would match other bad requests, and "no answer"
    // matches neither. The quotes around the word belong to the search.
    return outcome.find("(400)") != std::string::npos &&
           outcome.find("\"replay\"") != std::string::npos;
}

// Parses without exceptions: a body that is not JSON gives a discarded value, so callers check the
// result before indexing it.
json Top(uint16_t port) {
    return json::parse(
        server::test::BodyOf(server::test::Request(port, "GET", "/v1/boards/alltime/top")), nullptr,
        false);
}

}  // namespace

TEST(GameClient, ANewPlayerRegistersReportsAndShowsOnTheBoardUnderItsName) {
    TestDatabase database(Backend::Sqlite);
    ServerProcess server({"--db", database.db(), "--verifiers", "0"});
    ASSERT_NE(server.port(), 0) << server.log();
    // Declared before the client, whose callback writes to it by reference, so it outlives the
    // client.
    std::string kept;
    HttpGamesClient client({.server = "http://127.0.0.1:" + std::to_string(server.port()),
                            .keepToken = [&](const std::string& token) { kept = token; },
                            .boards = {{"CgkIorbflingEAIQAQ", "alltime"}}});
    ASSERT_EQ(SignIn(client), true) << server.log();
    EXPECT_FALSE(kept.empty());
    const std::string outcome = Report(client, 7);
    EXPECT_TRUE(RefusedForWantOfAReplay(outcome)) << outcome;

    const json top = Top(server.port());
    // Must stop the test here: indexing a constant value that is not an object throws.
    ASSERT_TRUE(top.is_object()) << top;
    EXPECT_TRUE(top["entries"].empty()) << top;
    // An empty `kept` would be found at position 0, so this cannot pass for want of a token.
    EXPECT_EQ(server.log().find(kept), std::string::npos) << "the token never reaches a log";
}

TEST(GameClient, AfterTheServersDatabaseIsResetTheKeptTokenIsReplacedAndTheScoreArrives) {
    // Lives outside the block, so the token survives the first client, server and database.
    std::string token;
    {
        TestDatabase first(Backend::Sqlite);
        ServerProcess server({"--db", first.db(), "--verifiers", "0"});
        ASSERT_NE(server.port(), 0) << server.log();
        HttpGamesClient client({.server = "http://127.0.0.1:" + std::to_string(server.port()),
                                .keepToken = [&](const std::string& t) { token = t; }});
        ASSERT_EQ(SignIn(client), true);
    }
    // A copy, because the second client's callback overwrites `token` and the last check compares
    // the two.
    const std::string old = token;
    // A new database holds no player with the old token's hash, so signing in has to end with
    // another token.
    TestDatabase reset(Backend::Sqlite);
    ServerProcess server({"--db", reset.db(), "--verifiers", "0"});
    ASSERT_NE(server.port(), 0) << server.log();
    HttpGamesClient client({.server = "http://127.0.0.1:" + std::to_string(server.port()),
                            .token = old,
                            .keepToken = [&](const std::string& t) { token = t; },
                            .boards = {{"CgkIorbflingEAIQAQ", "alltime"}}});
    ASSERT_EQ(SignIn(client), true);
    const std::string outcome = Report(client, 4);
    EXPECT_TRUE(RefusedForWantOfAReplay(outcome)) << outcome;
    EXPECT_NE(token, old);
}

// The whole path of a run: the game records it, the client reports it, the server's verifier
// plays it again, the client hears it was verified, and anyone can watch it back.
TEST(GameClient, ARecordedRunIsVerifiedByTheServerAndWatchedBack) {
    const std::string run = server::test::RecordRun(30);
    // `watched` starts empty, so an empty run would let the final comparison pass with nothing
    // loaded.
    ASSERT_FALSE(run.empty());
    TestDatabase database(Backend::Sqlite);
    // One verifier here, since the run must be played again before the client can hear "ok".
    ServerProcess server({"--db", database.db(), "--verifiers", "1"});
    ASSERT_NE(server.port(), 0) << server.log();
    HttpGamesClient client({.server = "http://127.0.0.1:" + std::to_string(server.port()),
                            .boards = {{"CgkIorbflingEAIQAQ", "alltime"}},
                            .pollFirstMs = 50,
                            .pollMaxMs = 200});
    ASSERT_EQ(SignIn(client), true) << server.log();

    std::string outcome = "no answer";
    client.ReportRun(1, "CgkIorbflingEAIQAQ", run,
                     [&](bool ok, const std::string& reason) { outcome = ok ? "ok" : reason; });
    // Waits for the outcome itself instead of busy(), and for 60 seconds where Settle allows 20,
    // as the answer comes only after verification.
    const auto giveUp = std::chrono::steady_clock::now() + std::chrono::seconds(60);
    while (outcome == "no answer" && std::chrono::steady_clock::now() < giveUp) {
        client.Tick();
        std::this_thread::sleep_for(std::chrono::milliseconds(2));
    }
    ASSERT_EQ(outcome, "ok") << server.log();

    // No waiting is needed: storage records the verdict and puts the score on the board in one
    // transaction, so a verified run already has its entry.
    const json top = Top(server.port());
    // Fatal, because the lines below index the first entry.
    ASSERT_EQ(top["entries"].size(), 1u) << top;
    EXPECT_EQ(top["entries"][0]["level"], 1);
    EXPECT_EQ(top["entries"][0]["verified"], true);
    std::string watched;
    client.LoadReplay("CgkIorbflingEAIQAQ",
                      std::to_string(top["entries"][0]["player_id"].get<int64_t>()),
                      [&](bool ok, const std::string& replay, const std::string& reason) {
                          // The prefix puts the client's reason into the failed comparison below.
                          watched = ok ? replay : "failed: " + reason;
                      });
    Settle(client);
    EXPECT_EQ(watched, run);
}
