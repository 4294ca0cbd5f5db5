// The built game against the real server on loopback: a headless session plays to a new best
// and its run goes to the server with its recording, which the server plays again; a
// submission made by hand that claims more than its run reached is refused.
#include <gtest/gtest.h>
#include <signal.h>
#include <stdlib.h>
#include <sys/wait.h>
#include <unistd.h>

#include <chrono>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <nlohmann/json.hpp>
#include <string>
#include <thread>
#include <vector>

#include "platform/core/Base64.h"
#include "platform/storage/SqliteRunQueue.h"
#include "platform/storage/SqliteStore.h"
#include "support/RawClient.h"
#include "support/ServerProcess.h"
#include "support/TestDatabases.h"

using nlohmann::json;
using server::test::Backend;
using server::test::ServerProcess;
using server::test::TestDatabase;

namespace {

namespace fs = std::filesystem;

/// A folder of the test's own, removed with everything in it.
class Folder {
  public:
    Folder() {
        std::string pattern = (fs::temp_directory_path() / "orbfling-e2e-XXXXXX").string();
        if (mkdtemp(pattern.data())) path_ = pattern;
    }
    ~Folder() {
        std::error_code ec;
        if (!path_.empty()) fs::remove_all(path_, ec);
    }
    std::string operator/(const std::string& name) const {
        return (fs::path(path_) / name).string();
    }

  private:
    std::string path_;
};

/// Runs the built game with `args` until it exits, or kills it after `limit`. Its exit code
/// (-1 when killed) and, in `output`, what it wrote.
int RunGame(const std::vector<std::string>& args, const std::string& outputFile,
            std::string& output, std::chrono::seconds limit = std::chrono::seconds(120)) {
    std::vector<std::string> all = {ORBFLING_GAME_BINARY};
    all.insert(all.end(), args.begin(), args.end());
    const pid_t child = fork();
    if (child == 0) {
        FILE* out = std::freopen(outputFile.c_str(), "w", stdout);
        if (!out || dup2(fileno(out), STDERR_FILENO) < 0) _exit(127);
        std::vector<char*> argv;
        for (std::string& arg : all) argv.push_back(arg.data());
        argv.push_back(nullptr);
        execv(argv[0], argv.data());
        _exit(127);
    }
    int status = 0, code = -1;
    const auto giveUp = std::chrono::steady_clock::now() + limit;
    for (;;) {
        const pid_t done = waitpid(child, &status, WNOHANG);
        if (done == child) {
            code = WIFEXITED(status) ? WEXITSTATUS(status) : -1;
            break;
        }
        if (std::chrono::steady_clock::now() > giveUp) {
            kill(child, SIGKILL);
            waitpid(child, &status, 0);
            break;
        }
        std::this_thread::sleep_for(std::chrono::milliseconds(20));
    }
    std::ifstream in(outputFile, std::ios::binary);
    output.assign(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
    return code;
}

json Get(uint16_t port, const std::string& target, const std::string& token = "") {
    return json::parse(server::test::BodyOf(server::test::Request(port, "GET", target, "", token)),
                       nullptr, false);
}

/// Asks for `target` until `done` holds of its answer, for at most `limit`; the last answer.
template <typename Done>
json WaitFor(uint16_t port, const std::string& target, const std::string& token, Done done,
             std::chrono::seconds limit = std::chrono::seconds(30)) {
    const auto giveUp = std::chrono::steady_clock::now() + limit;
    json answer = Get(port, target, token);
    while (!done(answer) && std::chrono::steady_clock::now() < giveUp) {
        // Slow enough for the server's rate limits, which would answer for the run.
        std::this_thread::sleep_for(std::chrono::milliseconds(250));
        answer = Get(port, target, token);
    }
    return answer;
}

}  // namespace

TEST(GameEndToEnd, AHeadlessNewBestGoesWithItsRunAndShowsOnTheBoardVerified) {
    TestDatabase database(Backend::Sqlite);
    ServerProcess server({"--db", database.db()});
    ASSERT_NE(server.port(), 0) << server.log();
    Folder folder;
    const std::string save = folder / "save.db";
    {
        // A player who has played before: the next level reached is a new best, reported.
        SqliteStore store(save);
        store.SetInt("Level", 0);
        store.Commit();
    }
    std::string output;
    const int code =
        RunGame({"--headless", "--autoplay", "--seed", "5", "--frames", "1500", "--save", save,
                 "--server", "http://127.0.0.1:" + std::to_string(server.port())},
                folder / "game.log", output);
    ASSERT_EQ(code, 0) << output;

    SqliteStore store(save);
    const int best = store.GetInt("Level");
    ASSERT_GT(best, 0) << output;
    EXPECT_TRUE(SqliteRunQueue(store).runs().empty()) << "the server took the run\n" << output;
    const json top = WaitFor(server.port(), "/v1/boards/alltime/top", "", [](const json& a) {
        const json entries = a.is_object() ? a.value("entries", json::array()) : json::array();
        return !entries.empty() && entries[0].value("verified", false);
    });
    ASSERT_TRUE(top.is_object() && top.value("entries", json::array()).size() == 1u)
        << top << "\n"
        << server.log();
    const json& entry = top["entries"][0];
    EXPECT_EQ(entry["level"], best);
    EXPECT_EQ(entry["verified"], true);
    EXPECT_EQ(entry["name"], store.GetString("GamesName"));

    // Anyone may watch it: the recording behind the entry is the run the game kept.
    const std::string replay = server::test::BodyOf(server::test::Request(
        server.port(), "GET",
        "/v1/boards/alltime/players/" + entry["player_id"].dump() + "/replay"));
    EXPECT_GT(replay.size(), 16u);
    EXPECT_EQ(server.log().find(store.GetString("GamesToken")), std::string::npos);
}

TEST(GameEndToEnd, AHandMadeSubmissionThatClaimsMoreThanItsRunReachedIsRefused) {
    TestDatabase database(Backend::Sqlite);
    ServerProcess server({"--db", database.db()});
    ASSERT_NE(server.port(), 0) << server.log();
    Folder folder;
    std::string output;
    // The game keeps a run's recording where the player asks.
    ASSERT_EQ(RunGame({"--headless", "--autoplay", "--seed", "6", "--frames", "1500", "--save",
                       folder / "save.db", "--record", folder / "run.replay"},
                      folder / "game.log", output),
              0)
        << output;
    std::ifstream in(folder / "run.replay", std::ios::binary);
    const std::string recording((std::istreambuf_iterator<char>(in)),
                                std::istreambuf_iterator<char>());
    ASSERT_FALSE(recording.empty()) << output;

    const json player = json::parse(
        server::test::BodyOf(server::test::Request(server.port(), "POST", "/v1/players", "{}")),
        nullptr, false);
    ASSERT_TRUE(player.is_object() && player.contains("token")) << player;
    const std::string token = player["token"];
    const std::string sent = server::test::Request(
        server.port(), "POST", "/v1/boards/alltime/scores",
        json{{"level", 40}, {"replay", Base64::Encode(recording)}}.dump(), token);
    ASSERT_EQ(server::test::StatusOf(sent), 202) << sent;
    const json queued = json::parse(server::test::BodyOf(sent), nullptr, false);
    ASSERT_TRUE(queued.is_object() && queued.contains("submission")) << sent;
    const std::string id = queued["submission"];
    const json fate = WaitFor(server.port(), "/v1/submissions/" + id, token, [](const json& a) {
        const std::string status = a.is_object() ? a.value("status", "") : "";
        return status == "verified" || status == "refused";
    });
    EXPECT_EQ(fate.value("status", ""), "refused") << fate;
    EXPECT_FALSE(fate.value("reason", "").empty()) << fate;
    const json top = Get(server.port(), "/v1/boards/alltime/top");
    EXPECT_TRUE(top.is_object() && top.value("entries", json::array()).empty()) << top;
}
