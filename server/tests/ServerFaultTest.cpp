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

#include "support/RawClient.h"
#include "support/ServerProcess.h"
#include "support/TestDatabases.h"

namespace server::test {
namespace {

using nlohmann::json;
using namespace std::chrono_literals;

class ServerFaultTest : public ::testing::TestWithParam<Backend> {
  protected:
    void SetUp() override {
        database_ = std::make_unique<TestDatabase>(GetParam());
        if (database_->db().empty()) {
            if (PostgresRequired()) FAIL() << database_->why();
            GTEST_SKIP() << "SKIPPED: " << database_->why();
        }
    }
    std::unique_ptr<ServerProcess> Start(std::vector<std::string> extra = {}) {
        std::vector<std::string> args = {"--db", database_->db(), "--rate-address",
                                         "0",    "--rate-token",  "0"};
        args.insert(args.end(), extra.begin(), extra.end());
        auto process = std::make_unique<ServerProcess>(args);
        EXPECT_NE(process->port(), 0) << process->log();
        return process;
    }
    std::unique_ptr<TestDatabase> database_;
};

std::string NewToken(uint16_t port) {
    json body = json::parse(BodyOf(Request(port, "POST", "/v1/players")), nullptr, false);
    return body.is_object() ? body.value("token", "") : "";
}

int Level(uint16_t port, const std::string& token) {
    std::string response = Request(port, "GET", "/v1/boards/alltime/me", "", token);
    if (StatusOf(response) != 200) return -1;
    return json::parse(BodyOf(response))["level"];
}

TEST_P(ServerFaultTest, AKillDuringASubmissionStreamLosesNothingAnswered) {
    auto server = Start({"--threads", "4"});
    ASSERT_NE(server->port(), 0);
    std::vector<std::string> tokens;
    for (int i = 0; i < 8; ++i) tokens.push_back(NewToken(server->port()));
    // Each player climbs one level per request; what was answered 2xx is the floor after.
    std::vector<std::atomic<int>> acknowledged(tokens.size());
    std::atomic<bool> stop{false};
    std::vector<std::thread> streams;
    for (size_t p = 0; p < tokens.size(); ++p) {
        streams.emplace_back([&, p] {
            for (int level = 1; level < 100000 && !stop; ++level) {
                std::string response = Request(server->port(), "POST", "/v1/boards/alltime/scores",
                                               fmt::format(R"({{"level": {}}})", level), tokens[p]);
                if (StatusOf(response) / 100 != 2) return;
                acknowledged[p] = level;
            }
        });
    }
    std::this_thread::sleep_for(700ms);
    server->Stop(SIGKILL);
    stop = true;
    for (auto& stream : streams) stream.join();

    auto restarted = Start();
    ASSERT_NE(restarted->port(), 0);
    int total = 0;
    for (size_t p = 0; p < tokens.size(); ++p) {
        int level = Level(restarted->port(), tokens[p]);
        // The one in flight at the kill may or may not have landed; nothing answered is gone.
        EXPECT_GE(level, acknowledged[p].load()) << "player " << p;
        EXPECT_LE(level, acknowledged[p].load() + 1) << "player " << p;
        total += acknowledged[p];
    }
    EXPECT_GT(total, 0) << "the stream never got going";
    // The rank aggregates were written in the same transactions: the top agrees with each me.
    json top = json::parse(BodyOf(Request(restarted->port(), "GET", "/v1/boards/alltime/top")));
    for (size_t i = 0; i < top["entries"].size(); ++i) EXPECT_EQ(top["entries"][i]["rank"], i + 1);
}

TEST_P(ServerFaultTest, TheLogNeverHoldsAToken) {
    auto server = Start({"--access-log"});
    ASSERT_NE(server->port(), 0);
    std::string token = NewToken(server->port());
    ASSERT_EQ(token.size(), 43u);
    Request(server->port(), "POST", "/v1/boards/alltime/scores", R"({"level": 3})", token);
    Request(server->port(), "GET", "/v1/boards/alltime/around/me?radius=2", "", token);
    Request(server->port(), "GET", "/v1/boards/alltime/me", "", token + "x");
    server->Stop(SIGTERM);
    const std::string& log = server->log();
    EXPECT_NE(log.find("POST /v1/boards/alltime/scores 200"), std::string::npos) << log;
    EXPECT_EQ(log.find(token), std::string::npos) << log;
    EXPECT_EQ(log.find("Bearer"), std::string::npos) << log;
}

TEST_P(ServerFaultTest, AStoppedPostgresIs503AtOnceAndTheServerReconnectsByItself) {
    if (GetParam() != Backend::Postgres) GTEST_SKIP() << "PostgreSQL only";
    const char* ctl = std::getenv("ORBFLING_TEST_PG_CTL");
    if (!ctl) {
        if (PostgresRequired()) FAIL() << "ORBFLING_TEST_PG_CTL is not set";
        GTEST_SKIP() << "SKIPPED: no ORBFLING_TEST_PG_CTL to stop and start PostgreSQL";
    }
    auto server = Start();
    ASSERT_NE(server->port(), 0);
    std::string token = NewToken(server->port());
    ASSERT_EQ(StatusOf(Request(server->port(), "POST", "/v1/boards/alltime/scores",
                               R"({"level": 12})", token)),
              200);
    ASSERT_EQ(std::system(fmt::format("{} stop", ctl).c_str()), 0);
    for (const char* target : {"/v1/health", "/v1/boards/alltime/top"}) {
        std::string response = Request(server->port(), "GET", target);
        EXPECT_EQ(StatusOf(response), 503) << target << ": " << response;
        EXPECT_NE(response.find("storage_unavailable"), std::string::npos);
        EXPECT_NE(response.find("Retry-After: 1"), std::string::npos);
    }
    EXPECT_EQ(StatusOf(Request(server->port(), "POST", "/v1/boards/alltime/scores",
                               R"({"level": 13})", token)),
              503);
    ASSERT_EQ(std::system(fmt::format("{} start", ctl).c_str()), 0);
    int status = 0;
    for (int i = 0; i < 100 && status != 200; ++i) {
        status = StatusOf(Request(server->port(), "GET", "/v1/health"));
        if (status != 200) std::this_thread::sleep_for(100ms);
    }
    EXPECT_EQ(status, 200) << "the server did not reconnect within 10 s";
    EXPECT_EQ(Level(server->port(), token), 12);
    EXPECT_EQ(StatusOf(Request(server->port(), "POST", "/v1/boards/alltime/scores",
                               R"({"level": 14})", token)),
              200);
    EXPECT_EQ(Level(server->port(), token), 14);
}

INSTANTIATE_TEST_SUITE_P(Backends, ServerFaultTest,
                         ::testing::Values(Backend::Sqlite, Backend::Postgres),
                         [](const auto& param) { return BackendName(param.param); });

}  // namespace
}  // namespace server::test
