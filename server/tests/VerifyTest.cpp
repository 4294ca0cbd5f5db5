// Runs recorded by the game itself, sent to the real server and played again by its verifier
// processes: what reaches the board, what is refused and why, and a verifier killed mid-run.
#include <fmt/format.h>
#include <gtest/gtest.h>
#include <signal.h>
#include <sys/wait.h>

#include <chrono>
#include <filesystem>
#include <fstream>
#include <nlohmann/json.hpp>
#include <sstream>
#include <thread>

#include "api/Board.h"
#include "platform/core/Base64.h"
#include "session/Replay.h"
#include "support/RawClient.h"
#include "support/RecordedRun.h"
#include "support/ServerProcess.h"
#include "support/TestDatabases.h"

namespace server::test {
namespace {

using nlohmann::json;
using namespace std::chrono_literals;

// Recorded on first use and then shared by the tests of this process. Each test has its own
// TestDatabase, so the same bytes are new to every server they are sent to.
const std::string& ShortRun() {
    static const std::string run = RecordRun(30);
    return run;
}

// Decoding, changing and encoding again keeps the bytes a well-formed replay, so the verifier gets
// past the format and refuses the change itself. The edit is a plain function pointer, so a lambda
// given here can capture nothing.
std::string Edited(const std::string& bytes, void (*edit)(Replay&)) {
    Expected<Replay> replay = Replay::Decode(bytes);
    EXPECT_TRUE(replay) << replay.error();
    // EXPECT does not leave the function, so without this return a failed decode would be
    // dereferenced below.
    if (!replay) return {};
    edit(*replay);
    return replay->Encode();
}

std::string NewToken(uint16_t port) {
    json body = json::parse(BodyOf(Request(port, "POST", "/v1/players")), nullptr, false);
    return body.is_object() ? body.value("token", "") : "";
}

// Sends a run; answers the status and the body.
std::pair<int, json> Submit(uint16_t port, const std::string& token, const std::string& board,
                            int claimed, const std::string& replay) {
    // Unlike a helper that wants just the id, this one hands back refusals too, because the tests
    // compare the 200 and 409 answers as well as the 202.
    std::string response =
        Request(port, "POST", fmt::format("/v1/boards/{}/scores", board),
                json{{"level", claimed}, {"replay", Base64::Encode(replay)}}.dump(), token);
    return {StatusOf(response), json::parse(BodyOf(response), nullptr, false)};
}

// Asks after a submission until it is no longer queued, for at most a minute.
json Fate(uint16_t port, const std::string& token, const std::string& id) {
    json body;
    // The steady clock keeps the minute a minute even if the system's time is set meanwhile.
    const auto until = std::chrono::steady_clock::now() + 60s;
    while (std::chrono::steady_clock::now() < until) {
        body = json::parse(BodyOf(Request(port, "GET", "/v1/submissions/" + id, "", token)),
                           nullptr, false);
        // An error answer has no "status" and is returned at once instead of being polled for a
        // minute. On a timeout the last body comes back still "queued", so the caller's check
        // fails and prints it.
        if (!body.is_object() || body.value("status", "") != "queued") return body;
        std::this_thread::sleep_for(50ms);
    }
    return body;
}

json Top(uint16_t port, const std::string& board) {
    return json::parse(BodyOf(Request(port, "GET", fmt::format("/v1/boards/{}/top", board))),
                       nullptr, false);
}

class VerifyTest : public ::testing::TestWithParam<Backend> {
  protected:
    void SetUp() override {
        database_ = std::make_unique<TestDatabase>(GetParam());
        if (database_->db().empty()) {
            if (PostgresRequired()) FAIL() << database_->why();
            GTEST_SKIP() << "SKIPPED: " << database_->why();
        }
    }
    // The count is text because it goes straight onto the command line. "0" leaves the queue
    // alone, so a test can start verifiers of its own and decide when they die.
    std::unique_ptr<ServerProcess> Serve(const std::string& verifiers) {
        auto server = std::make_unique<ServerProcess>(
            std::vector<std::string>{"--db", database_->db(), "--rate-address", "0", "--rate-token",
                                     "0", "--verifiers", verifiers, "--lease", "30"});
        EXPECT_NE(server->port(), 0) << server->log();
        return server;
    }
    // Runs a verifier as a process of its own on the same database, with no server above it. Its
    // start is judged by ready(), where Serve goes by the port.
    std::unique_ptr<ServerProcess> Verifier(std::vector<std::string> extra) {
        std::vector<std::string> args = {"verify", "--db", database_->db(), "--poll", "0.05"};
        args.insert(args.end(), extra.begin(), extra.end());
        auto verifier = std::make_unique<ServerProcess>(args, "verifying runs of content");
        EXPECT_TRUE(verifier->ready()) << verifier->log();
        return verifier;
    }
    std::unique_ptr<TestDatabase> database_;
};

TEST_P(VerifyTest, AnHonestRunReachesTheBoardAtTheLevelItsReplayReached) {
    auto server = Serve("1");
    const uint16_t port = server->port();
    const std::string token = NewToken(port), other = NewToken(port);
    // It claims less than it reached: the board shows what the verifier saw.
    auto [status, sent] = Submit(port, token, "alltime", 0, ShortRun());
    ASSERT_EQ(status, 202) << sent;
    const std::string id = sent.value("submission", "");
    const json fate = Fate(port, token, id);
    ASSERT_EQ(fate.value("status", ""), "verified") << fate << server->log();
    EXPECT_EQ(fate["claimed"], 0);
    EXPECT_TRUE(fate["improved"]);
    // Taken from the answer and not fixed here, since it depends on the recorded run; the board
    // must then show the same number.
    const int level = fate["level"];
    EXPECT_GE(level, 1);

    const json top = Top(port, "alltime");
    ASSERT_EQ(top["entries"].size(), 1u) << top;
    EXPECT_EQ(top["entries"][0]["level"], level);
    EXPECT_EQ(top["entries"][0]["verified"], true);
    const int64_t playerId = top["entries"][0]["player_id"];
    const std::string watched =
        Request(port, "GET", fmt::format("/v1/boards/alltime/players/{}/replay", playerId));
    EXPECT_EQ(StatusOf(watched), 200);
    EXPECT_EQ(BodyOf(watched), ShortRun()) << "the watcher gets the run's own bytes";

    // Sent again it counts once; sent by another player it is not theirs to send.
    auto [again, existing] = Submit(port, token, "alltime", 0, ShortRun());
    EXPECT_EQ(again, 200);
    // Whole objects are compared, so a field too many fails as surely as a wrong one.
    EXPECT_EQ(existing, (json{{"board", "alltime"}, {"submission", id}, {"status", "verified"}}));
    auto [taken, refusal] = Submit(port, other, "alltime", 0, ShortRun());
    EXPECT_EQ(taken, 409);
    EXPECT_EQ(refusal.value("error", ""), "replay_taken");
    EXPECT_EQ(Top(port, "alltime")["entries"].size(), 1u);

    const std::string metrics = BodyOf(Request(port, "GET", "/v1/metrics"));
    // Three submissions were sent but one job is counted: neither the repeat nor the other
    // player's copy entered the queue.
    EXPECT_NE(metrics.find("orbfling_verify_jobs_total{result=\"verified\"} 1\n"),
              std::string::npos)
        << metrics;
    EXPECT_NE(metrics.find("\norbfling_verify_queue_depth 0\n"), std::string::npos);
    EXPECT_NE(metrics.find("\norbfling_verify_workers_alive 1\n"), std::string::npos);
}

// The five runs are all accepted with 202 and refused later by the verifier, so the reason is read
// from the submission and not from the first answer. A claim above the level reached is refused,
// while the test before shows that a lower claim is not.
TEST_P(VerifyTest, ARunNoHonestClientSendsIsRefusedWithItsReason) {
    auto server = Serve("1");
    const uint16_t port = server->port();
    const std::string token = NewToken(port);
    // The server process goes by the real clock, so today's board has to be worked out from it as
    // well.
    const std::string today =
        Board::DailyAt(std::chrono::duration_cast<std::chrono::milliseconds>(
                           std::chrono::system_clock::now().time_since_epoch())
                           .count())
            .name();
    // No two rows send the same bytes; a repeat would be answered 200 and never reach the
    // verifier. In the content row, flipping one bit of the hash gives a different hash whatever
    // its value was.
    const struct {
        const char* what;
        std::string board;
        int claimed;
        std::string replay;
        // Looked for inside the refusal's reason, which may say more.
        const char* reason;
    } cases[] = {
        {"a forged level", "alltime", 2, RecordRun(40), "claimed level 2, reached level 1"},
        {"a daily run with an upgrade", today, 0,
         Edited(ShortRun(),
                [](Replay& r) {
                    r.loadout.push_back({"Speed", ValueKind::Int, 1, 0.0f, {}});
                    r.loadout.push_back({"EzSpeed", ValueKind::Real, 0, 2.0f, {}});
                }),
         "a daily run has no upgrade"},
        {"an upgrade over its maximum", "alltime", 0,
         Edited(ShortRun(),
                [](Replay& r) {
                    // Sent to the alltime board, where the rule against upgrades on a daily run
                    // cannot answer first.
                    r.loadout.push_back({"Speed", ValueKind::Int, 9, 0.0f, {}});
                }),
         "impossible loadout"},
        {"other content", "alltime", 0, Edited(ShortRun(), [](Replay& r) { r.contentHash ^= 1; }),
         "unknown content"},
        {"not a replay", "alltime", 0, "no replay at all", "not a replay"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        auto [status, sent] = Submit(port, token, c.board, c.claimed, c.replay);
        ASSERT_EQ(status, 202) << sent;
        const json fate = Fate(port, token, sent.value("submission", ""));
        EXPECT_EQ(fate.value("status", ""), "refused") << fate;
        EXPECT_NE(fate.value("reason", "").find(c.reason), std::string::npos) << fate;
        // A refusal gives no level, even for the forged claim, whose reason text does mention the
        // level reached.
        EXPECT_FALSE(fate.contains("level")) << fate;
    }
    EXPECT_TRUE(Top(port, "alltime")["entries"].empty());
    EXPECT_TRUE(Top(port, today)["entries"].empty());
}

// A verifier dies holding a run: once its lease runs out another takes the run, and the run
// reaches the board once.
TEST_P(VerifyTest, AVerifierKilledMidRunLosesNothingAndTheRunCountsOnce) {
    // Fifty seconds of play: long enough to catch the verifier inside it.
    static const std::string longRun = RecordRun(3000);
    // With no verifiers under the server, the process started below is the only one that can take
    // the run.
    auto server = Serve("0");
    const uint16_t port = server->port();
    const std::string token = NewToken(port);
    auto [status, sent] = Submit(port, token, "alltime", 1, longRun);
    ASSERT_EQ(status, 202) << sent;
    const int64_t id = std::stoll(sent.value("submission", "0"));
    auto opened = database_->Open(Storage::kSchemaVersion, 1);
    ASSERT_TRUE(opened.ok()) << opened.error();
    // The first star unwraps the result, the second the pointer in it. opened keeps the ownership
    // and must outlive this reference.
    Storage& storage = **opened;
    // Read from the database itself. A failed read or a missing row gives -1, which keeps the wait
    // below going and can never pass for one attempt.
    const auto attempts = [&] {
        auto record = storage.FindSubmission(id);
        return record.ok() && record.value() ? record.value()->attempts : -1;
    };

    // The short lease lets the next verifier have the run soon after the kill.
    auto doomed = Verifier({"--lease", "1", "--name", "doomed"});
    for (int i = 0; i < 3000 && attempts() < 1; ++i) std::this_thread::sleep_for(10ms);
    // Frozen the moment it holds the run, so it cannot finish before the kill.
    ASSERT_EQ(::kill(doomed->pid(), SIGSTOP), 0);
    // Between the last poll and the freeze the verifier was still running. These two checks make
    // sure that it had not finished and that the run is still on its first attempt.
    ASSERT_EQ(attempts(), 1) << doomed->log();
    ASSERT_EQ(storage.FindSubmission(id).value()->status, SubmissionStatus::Queued)
        << "the verifier finished before it could be killed";
    // SIGKILL ends even a frozen process, whereas SIGTERM would wait until it was continued.
    doomed->Stop(SIGKILL);

    // The idle time of 2 is longer than the dead verifier's lease of 1; with a shorter one the
    // heir could leave before the run came free.
    auto heir = Verifier({"--lease", "30", "--name", "heir", "--idle-exit", "2"});
    const int exit = heir->WaitForExit(120s);
    ASSERT_TRUE(WIFEXITED(exit) && WEXITSTATUS(exit) == 0) << heir->log();
    EXPECT_NE(heir->log().find("stopped after 1 runs"), std::string::npos) << heir->log();

    auto record = storage.FindSubmission(id);
    ASSERT_TRUE(record.ok() && record.value());
    EXPECT_EQ(record.value()->status, SubmissionStatus::Verified) << record.value()->reason;
    // One attempt for the claim that died and one for the heir's.
    EXPECT_EQ(record.value()->attempts, 2);
    const json top = Top(port, "alltime");
    ASSERT_EQ(top["entries"].size(), 1u) << top;
    EXPECT_EQ(top["entries"][0]["level"], record.value()->level);
    EXPECT_EQ(storage.Stats(0).value().verified, 1);
}

TEST_P(VerifyTest, TheServerRestartsAVerifierThatDiesAndStopsItsVerifiersWithIt) {
    auto server = Serve("1");
    // The verifier's process, whichever of the server's threads started it.
    const auto child = [&]() -> pid_t {
        std::error_code ec;
        for (const auto& task : std::filesystem::directory_iterator(
                 fmt::format("/proc/{}/task", static_cast<int>(server->pid())), ec)) {
            std::ifstream children(task.path() / "children");
            int pid = 0;
            if (children >> pid) return pid;
        }
        return 0;
    };
    pid_t first = 0;
    for (int i = 0; i < 200 && first == 0; ++i, std::this_thread::sleep_for(20ms)) first = child();
    ASSERT_GT(first, 0) << server->log();
    ASSERT_EQ(::kill(first, SIGKILL), 0);
    pid_t second = 0;
    // A killed child stays listed until its parent has collected it, so the old pid has to be
    // waited out as well as a 0. The wait is at most 500 times 20 ms, about 10 s.
    for (int i = 0; i < 500 && (second == 0 || second == first); ++i) {
        std::this_thread::sleep_for(20ms);
        second = child();
    }
    ASSERT_GT(second, 0) << server->log();
    EXPECT_NE(second, first);
    EXPECT_NE(server->log().find("was killed by signal 9"), std::string::npos) << server->log();
    const int exit = server->Stop(SIGTERM);
    EXPECT_TRUE(WIFEXITED(exit) && WEXITSTATUS(exit) == 0) << server->log();
    // Signal 0 sends nothing and just asks whether the process exists. An exited child that nobody
    // had collected would still count as existing.
    EXPECT_EQ(::kill(second, 0), -1) << "the verifier outlived its server";
}

TEST_P(VerifyTest, AVerifierStopsCleanlyOnSigterm) {
    auto verifier = Verifier({});
    const int exit = verifier->Stop(SIGTERM);
    EXPECT_TRUE(WIFEXITED(exit) && WEXITSTATUS(exit) == 0) << verifier->log();
    // Nothing was queued, so the count is 0; the line also shows that the verifier ended through
    // its own shutdown and was not simply cut off.
    EXPECT_NE(verifier->log().find("stopped after 0 runs"), std::string::npos) << verifier->log();
}

// Each test runs once per backend, with the backend's name as the last part of the test's name.
INSTANTIATE_TEST_SUITE_P(Backends, VerifyTest,
                         ::testing::Values(Backend::Sqlite, Backend::Postgres),
                         [](const auto& param) { return BackendName(param.param); });

}  // namespace
}  // namespace server::test
