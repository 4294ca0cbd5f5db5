// The server as a process under faults: killed mid-stream, its PostgreSQL stopped and started,
// its log read for tokens. These tests stop the shared test PostgreSQL, so they run alone.
#include <fmt/format.h>
#include <gtest/gtest.h>
#include <signal.h>

#include <atomic>
#include <cstdlib>
#include <map>
#include <nlohmann/json.hpp>
#include <thread>

#include "platform/core/Base64.h"
#include "support/RawClient.h"
#include "support/ServerProcess.h"
#include "support/TestDatabases.h"

namespace server::test {
namespace {

using nlohmann::json;
using namespace std::chrono_literals;

// Keeps one database for the whole test, so a second server started from it finds what the first
// one stored. It is no gtest fixture itself; the two classes below add the parameterised and the
// plain kind.
class ServerFixture {
  protected:
    // An empty db() means this backend cannot be had here. FAIL and GTEST_SKIP return from Open,
    // and because SetUp calls it, gtest then leaves the test body out.
    void Open(Backend backend) {
        database_ = std::make_unique<TestDatabase>(backend);
        if (database_->db().empty()) {
            if (PostgresRequired()) FAIL() << database_->why();
            GTEST_SKIP() << "SKIPPED: " << database_->why();
        }
    }
    // Both rates are 0 so that a fast stream of runs is not answered 429. ASSERT cannot be used in
    // a method that returns a value, so a port of 0 is only recorded here and the tests assert on
    // it again.
    std::unique_ptr<ServerProcess> Start(std::vector<std::string> extra = {}) {
        // No verifiers: what is checked here is the queue as acknowledged.
        std::vector<std::string> args = {
            "--db", database_->db(), "--rate-address", "0", "--rate-token", "0", "--verifiers",
            "0"};
        args.insert(args.end(), extra.begin(), extra.end());
        auto process = std::make_unique<ServerProcess>(args);
        EXPECT_NE(process->port(), 0) << process->log();
        return process;
    }
    std::unique_ptr<TestDatabase> database_;
};

class ServerFaultTest : public ServerFixture, public ::testing::TestWithParam<Backend> {
  protected:
    void SetUp() override { Open(GetParam()); }
};

class PostgresFaultTest : public ServerFixture, public ::testing::Test {
  protected:
    void SetUp() override { Open(Backend::Postgres); }
};

// Parsing with exceptions off turns a cut or empty answer into a value that is no object, which
// gives an empty token instead of a throw.
std::string NewToken(uint16_t port) {
    json body = json::parse(BodyOf(Request(port, "POST", "/v1/players")), nullptr, false);
    return body.is_object() ? body.value("token", "") : "";
}

std::string RunBody(int level, const std::string& replay) {
    return json{{"level", level}, {"replay", Base64::Encode(replay)}}.dump();
}

// The submission's id when the run entered the queue (202), else empty.
std::string Submit(uint16_t port, const std::string& token, const std::string& replay) {
    std::string response =
        Request(port, "POST", "/v1/boards/alltime/scores", RunBody(1, replay), token);
    if (StatusOf(response) != 202) return {};
    return json::parse(BodyOf(response), nullptr, false).value("submission", "");
}

std::string StatusOfSubmission(uint16_t port, const std::string& token, const std::string& id) {
    std::string response = Request(port, "GET", "/v1/submissions/" + id, "", token);
    // The code goes into the text so that a failed comparison with "queued" shows, say, "HTTP
    // 404".
    if (StatusOf(response) != 200) return fmt::format("HTTP {}", StatusOf(response));
    return json::parse(BodyOf(response), nullptr, false).value("status", "");
}

TEST_P(ServerFaultTest, AKillDuringASubmissionStreamLosesNothingAnswered) {
    auto server = Start({"--threads", "4"});
    ASSERT_NE(server->port(), 0);
    std::vector<std::string> tokens;
    for (int i = 0; i < 8; ++i) tokens.push_back(NewToken(server->port()));
    // Each player sends run after run; every one answered 202 must be in the queue after.
    std::vector<std::vector<std::string>> acknowledged(tokens.size());
    std::atomic<bool> stop{false};
    std::vector<std::thread> streams;
    for (size_t p = 0; p < tokens.size(); ++p) {
        // The threads need no lock: acknowledged has its full size before they start, and each
        // writes its own element. p is copied because the loop changes it; the rest is borrowed
        // until the join.
        streams.emplace_back([&, p] {
            for (int run = 1; run < 100000 && !stop; ++run) {
                // The bytes must differ from run to run, as in "3/2" for player 3's second run.
                // Repeated bytes would not be answered 202, and the stream would end there.
                std::string id = Submit(server->port(), tokens[p], fmt::format("{}/{}", p, run));
                if (id.empty()) return;
                acknowledged[p].push_back(id);
            }
        });
    }
    std::this_thread::sleep_for(700ms);
    // The kill comes before the flag, so it lands while requests are under way. The other order
    // would let the streams wind down first.
    server->Stop(SIGKILL);
    stop = true;
    for (auto& stream : streams) stream.join();

    auto restarted = Start();
    ASSERT_NE(restarted->port(), 0);
    size_t total = 0;
    for (size_t p = 0; p < tokens.size(); ++p) {
        for (const std::string& id : acknowledged[p])
            EXPECT_EQ(StatusOfSubmission(restarted->port(), tokens[p], id), "queued")
                << "player " << p << ", submission " << id;
        total += acknowledged[p].size();
    }
    EXPECT_GT(total, 0u) << "the stream never got going";
    // The one in flight at the kill may or may not have landed; nothing answered is gone.
    const std::string metrics = BodyOf(Request(restarted->port(), "GET", "/v1/metrics"));
    // The newline in front ties the match to the start of a line, past any comment line that names
    // the metric. With its newline and space the text is 29 characters long, hence the 29 below.
    const size_t at = metrics.find("\norbfling_verify_queue_depth ");
    ASSERT_NE(at, std::string::npos) << metrics;
    const size_t queued = std::stoul(metrics.substr(at + 29));
    EXPECT_GE(queued, total);
    // A stream has one request open at a time, so 8 streams can have stored at most 8 runs without
    // an answer: with 500 acknowledged, 500 to 508 may be queued.
    EXPECT_LE(queued, total + tokens.size());
}

TEST_P(ServerFaultTest, TheLogNeverHoldsAToken) {
    auto server = Start({"--access-log"});
    ASSERT_NE(server->port(), 0);
    std::string token = NewToken(server->port());
    ASSERT_EQ(token.size(), 43u);
    Request(server->port(), "POST", "/v1/boards/alltime/scores", RunBody(3, "a run"), token);
    Request(server->port(), "GET", "/v1/boards/alltime/around/me?radius=2", "", token);
    // This wrong token has the real one inside it, so a log line quoting refused tokens would be
    // caught by the same search.
    Request(server->port(), "GET", "/v1/boards/alltime/me", "", token + "x");
    server->Stop(SIGTERM);
    const std::string& log = server->log();
    // Shows that requests were logged at all; an empty log would pass the two checks below.
    EXPECT_NE(log.find("POST /v1/boards/alltime/scores 202"), std::string::npos) << log;
    EXPECT_EQ(log.find(token), std::string::npos) << log;
    EXPECT_EQ(log.find("Bearer"), std::string::npos) << log;
}

TEST_F(PostgresFaultTest, AStoppedPostgresIs503AtOnceAndTheServerReconnectsByItself) {
    const char* ctl = std::getenv("ORBFLING_TEST_PG_CTL");
    if (!ctl) {
        if (PostgresRequired()) FAIL() << "ORBFLING_TEST_PG_CTL is not set";
        GTEST_SKIP() << "SKIPPED: no ORBFLING_TEST_PG_CTL to stop and start PostgreSQL";
    }
    auto server = Start();
    ASSERT_NE(server->port(), 0);
    std::string token = NewToken(server->port());
    const std::string before = Submit(server->port(), token, "before the stop");
    ASSERT_FALSE(before.empty());
    // The variable's text is run by the shell with "stop" behind it. It has to return after
    // PostgreSQL is down, because the next requests expect 503 at once.
    ASSERT_EQ(std::system(fmt::format("{} stop", ctl).c_str()), 0);
    for (const char* target : {"/v1/health", "/v1/boards/alltime/top"}) {
        std::string response = Request(server->port(), "GET", target);
        EXPECT_EQ(StatusOf(response), 503) << target << ": " << response;
        EXPECT_NE(response.find("storage_unavailable"), std::string::npos);
        EXPECT_NE(response.find("Retry-After: 1"), std::string::npos);
    }
    EXPECT_EQ(StatusOf(Request(server->port(), "POST", "/v1/boards/alltime/scores",
                               RunBody(1, "while stopped"), token)),
              503);
    ASSERT_EQ(std::system(fmt::format("{} start", ctl).c_str()), 0);
    int status = 0;
    for (int i = 0; i < 100 && status != 200; ++i) {
        status = StatusOf(Request(server->port(), "GET", "/v1/health"));
        if (status != 200) std::this_thread::sleep_for(100ms);
    }
    EXPECT_EQ(status, 200) << "the server did not reconnect within 10 s";
    // The same process, token and id as before the stop: the answer needs a working connection and
    // the old row.
    EXPECT_EQ(StatusOfSubmission(server->port(), token, before), "queued");
    const std::string after = Submit(server->port(), token, "after the start");
    ASSERT_FALSE(after.empty());
    EXPECT_EQ(StatusOfSubmission(server->port(), token, after), "queued");
}

INSTANTIATE_TEST_SUITE_P(Backends, ServerFaultTest,
                         ::testing::Values(Backend::Sqlite, Backend::Postgres),
                         [](const auto& param) { return BackendName(param.param); });

}  // namespace
}  // namespace server::test
