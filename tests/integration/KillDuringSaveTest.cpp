// Each operation of the game that writes the save, killed (SIGKILL) at every write, sync and
// deletion the save's commit makes: the save then holds the operation wholly or not at all.
#include <gtest/gtest.h>
#include <sys/wait.h>
#include <unistd.h>

#include <filesystem>
#include <functional>
#include <map>
#include <string>

#include "game/GameManager.h"
#include "platform/input/Key.h"
#include "platform/services/ShowResult.h"
#include "platform/storage/SqliteStore.h"
#include "services/Ads.h"
#include "support/BrowserBuild.h"
#include "support/GameSession.h"
#include "support/TempDir.h"
#include "support/VfsProbe.h"
#include "ui/SettingsManager.h"
#include "ui/UiManager.h"

namespace fs = std::filesystem;

namespace {

using Snapshot = std::map<std::string, std::string>;

Snapshot Read(const std::string& save) {
    Snapshot keys;
    testing::internal::CaptureStderr();
    SqliteStore store(save);
    testing::internal::GetCapturedStderr();
    store.ForEach([&](const std::string& key, ValueKind kind) {
        switch (kind) {
            case ValueKind::Int:
                keys[key] = "int " + std::to_string(store.GetInt(key));
                break;
            case ValueKind::Real:
                keys[key] = "real " + std::to_string(store.GetFloat(key));
                break;
            case ValueKind::String:
                keys[key] = "string " + store.GetString(key);
                break;
        }
    });
    return keys;
}

struct Operation {
    const char* name;
    // Brings the run to where the operation can happen; its writes are committed first.
    std::function<void(GameSession&)> setup;
    std::function<void(GameSession&)> run;
};

enum class Mode { Without, With, KillAt };

class KillDuringSave : public testing::Test {
  protected:
    void SetUp() override {
        base_ = dir_ / "base.db";
        save_ = dir_ / "save.db";
        SqliteStore store(base_);
        store.SetFloat("Currency", 50.0f);
        store.SetInt("Deaths", 2);
        store.SetInt("OrbsHit", 30);
        store.SetInt("Level", 3);
        store.SetFloat("Reward", 25.0f);
    }

    /// Runs the operation in a child on a fresh copy of the base save. Returns the disk
    /// changes the operation's commit made, or -1 when the child was killed.
    int Run(const Operation& op, Mode mode, int killAt = 0) {
        for (const char* side : {"", "-journal"}) fs::remove(save_ + side);
        fs::copy_file(base_, save_);
        int fds[2];
        if (pipe(fds) != 0) return -2;
        const pid_t child = fork();
        if (child == 0) {
            close(fds[0]);
            // Quiet: the child's stderr would interleave with the test's.
            freopen("/dev/null", "w", stderr);
            VfsProbe probe;
            GameSession g(std::make_unique<SqliteStore>(save_));
            g.Step(2);
            op.setup(g);
            g.Step();
            const int start = probe.changes();
            if (mode == Mode::KillAt) probe.At(killAt, VfsProbe::Action::Kill);
            if (mode != Mode::Without) op.run(g);
            g.Step();
            const int changes = probe.changes() - start;
            if (write(fds[1], &changes, sizeof changes) != sizeof changes) _exit(3);
            // No destructors: what is on disk now is what a kill right here would leave.
            _exit(0);
        }
        close(fds[1]);
        int changes = -1;
        if (read(fds[0], &changes, sizeof changes) != sizeof changes) changes = -1;
        close(fds[0]);
        int status = 0;
        waitpid(child, &status, 0);
        if (WIFSIGNALED(status) && WTERMSIG(status) == SIGKILL) return -1;
        return WIFEXITED(status) && WEXITSTATUS(status) == 0 ? changes : -2;
    }

    TempDir dir_;
    std::string base_;
    std::string save_;
};

TEST_F(KillDuringSave, EveryOperationIsSavedWhollyOrNotAtAll) {
    SKIP_IN_BROWSER_BUILD("has no processes to kill");
    const auto nothing = [](GameSession&) {};
    const auto gameOver = [](GameSession&) {
        GameManager::instance->orbs = 4;
        GameManager::instance->LevelCount = 5;
        GameManager::instance->MoneyMutiplyer = 7.0f;
        GameManager::instance->Gameover();
    };
    const Operation operations[] = {
        {"game over", nothing, gameOver},
        // The board's exit pays the run's money into the balance.
        {"payout", gameOver, [](GameSession&) { UiManager::instance->CloseGameOverPanel(); }},
        // A finished reward ad spends the saved reward.
        {"reward credit", gameOver,
         [](GameSession& g) {
             g.t.scene().FindObjectOfType<Ads>()->OnRewardedAdClosed(ShowResult::Finished);
         }},
        // A control pressed first, so that Apply saves all three settings.
        {"settings applied",
         [](GameSession& g) {
             SettingsManager* settings = g.t.scene().FindObjectOfType<SettingsManager>();
             settings->VolumeDown();
             settings->LowEnd();
             settings->bottonPressed();
         },
         [](GameSession& g) { g.t.scene().FindObjectOfType<SettingsManager>()->Apply(); }},
        {"statistics erased", nothing, [](GameSession&) { UiManager::instance->EraseData(); }},
        {"R key", nothing, [](GameSession& g) { g.t.input().KeyPress(Key::R); }},
    };
    for (const Operation& op : operations) {
        SCOPED_TRACE(op.name);
        ASSERT_GE(Run(op, Mode::Without), 0);
        const Snapshot before = Read(save_);
        const int changes = Run(op, Mode::With);
        ASSERT_GT(changes, 0);
        const Snapshot after = Read(save_);
        ASSERT_NE(before, after) << "the operation saves nothing";
        for (int at = 0; at < changes; ++at) {
            SCOPED_TRACE("killed at disk change " + std::to_string(at) + " of " +
                         std::to_string(changes));
            ASSERT_EQ(Run(op, Mode::KillAt, at), -1) << "the child was not killed";
            const Snapshot found = Read(save_);
            EXPECT_TRUE(found == before || found == after);
            for (const auto& entry : fs::directory_iterator(dir_.path()))
                EXPECT_EQ(entry.path().filename().string().find(".damaged-"), std::string::npos)
                    << "the save was taken for damaged";
        }
    }
}

}  // namespace
