// A player's action that saves (a purchase, the settings' Apply, the statistics erase, the R
// key) writes several keys. The process is killed at each commit of the whole action, from the
// scene's first frame to its reload; the save it leaves holds either the state before the
// action or the state after it: never money gone without the item nor the item without the
// money, never settings half applied, statistics half erased or progress half wiped.
#include <gtest/gtest.h>
#include <signal.h>
#include <sys/wait.h>
#include <unistd.h>

#include <filesystem>
#include <functional>
#include <memory>
#include <string>

#include "platform/input/Key.h"
#include "platform/storage/SqliteStore.h"
#include "support/BrowserBuild.h"
#include "support/GameSession.h"
#include "support/TempDir.h"

namespace {

/// The save database, killed with its process just before commit number `killAt` (0 is the
/// first commit that has something to write).
class KillingStore : public KeyValueStore {
  public:
    KillingStore(const std::string& path, int killAt) : inner_(path), killAt_(killAt) {}

    int32_t GetInt(std::string_view key) const override { return inner_.GetInt(key); }
    float GetFloat(std::string_view key) const override { return inner_.GetFloat(key); }
    std::string GetString(std::string_view key) const override { return inner_.GetString(key); }
    void SetInt(std::string_view key, int32_t value) override { inner_.SetInt(key, value); }
    void SetFloat(std::string_view key, float value) override { inner_.SetFloat(key, value); }
    void SetString(std::string_view key, std::string_view value) override {
        inner_.SetString(key, value);
    }
    bool HasKey(std::string_view key) const override { return inner_.HasKey(key); }
    void DeleteKey(std::string_view key) override { inner_.DeleteKey(key); }
    void DeleteAll() override { inner_.DeleteAll(); }
    void ForEach(const std::function<void(const std::string&, ValueKind)>& fn) const override {
        inner_.ForEach(fn);
    }
    bool KindOf(std::string_view key, ValueKind& kind) const override {
        return inner_.KindOf(key, kind);
    }
    void Commit() override {
        if (inner_.HasPendingWrites() && commits_++ == killAt_) raise(SIGKILL);
        inner_.Commit();
    }

  private:
    SqliteStore inner_;
    int killAt_;
    int commits_ = 0;
};

struct Action {
    const char* what;
    // Written to the save before the session starts.
    std::function<void(KeyValueStore&)> seed;
    // The whole action, as a player makes it; false when a step of it failed.
    std::function<bool(GameSession&)> run;
    std::function<bool(const KeyValueStore&)> before;
    std::function<bool(const KeyValueStore&)> after;
};

/// Runs the action; exits 0 when it ran to its end (the session's end commits what is left), 1
/// when a step failed.
[[noreturn]] void RunAction(const std::string& save, int killAt, const Action& a) {
    bool ok = false;
    {
        GameSession g(std::make_unique<KillingStore>(save, killAt), 1, GameSession::EmptyField());
        g.Step();
        ok = a.run(g);
        g.Step(5);
    }
    _exit(ok ? 0 : 1);
}

/// A store purchase from the start screen: page `page`, then the item, then Buy; waits for the
/// reload of an upgrade or gadget purchase.
std::function<bool(GameSession&)> Purchase(int page, std::string item, bool reloads) {
    return [=](GameSession& g) {
        bool ok = g.Tap("StoreButton");
        for (int i = 0; i < page; ++i) ok = ok && g.Tap("ShopRightArrow");
        ok = ok && g.Tap(item) && g.Tap("BuyButton");
        if (ok && reloads) {
            const int loads = g.t.engine().scenes().loadCount();
            ok = g.StepUntil([&] { return g.t.engine().scenes().loadCount() > loads; }, 60);
        }
        return ok;
    };
}

// A player well along: progress that the statistics erase must keep and statistics for it to
// erase. The R key must take all of it.
void SeedProgress(KeyValueStore& s) {
    s.SetFloat("Currency", 40.0f);
    s.SetInt("Level", 9);
    s.SetString("Crimson", "Crimson");
    s.SetInt("Speed", 1);
    s.SetFloat("SpeedCost", 12.0f);
    s.SetFloat("EzSpeed", 2.0f);
    s.SetInt("Challenge", 2);
    s.SetInt("volumeRocker", 1);
    s.SetInt("Deaths", 4);
    s.SetInt("OrbsHit", 60);
    s.SetFloat("XpColllected", 1.5f);
}

bool ProgressKept(const KeyValueStore& s) {
    return s.GetFloat("Currency") == 40.0f && s.GetInt("Level") == 9 &&
           s.GetString("Crimson") == "Crimson" && s.GetInt("Speed") == 1 &&
           s.GetFloat("SpeedCost") == 12.0f && s.GetFloat("EzSpeed") == 2.0f &&
           s.GetInt("Challenge") == 2 && s.GetInt("volumeRocker") == 1;
}

bool StatisticsKept(const KeyValueStore& s) {
    return s.GetInt("Deaths") == 4 && s.GetInt("OrbsHit") == 60 &&
           s.GetFloat("XpColllected") == 1.5f;
}

/// The saved keys with their values, for a failure's message.
std::string Listed(const KeyValueStore& s) {
    std::string out;
    s.ForEach([&](const std::string& key, ValueKind kind) {
        out += " " + key + "=";
        switch (kind) {
            case ValueKind::Int:
                out += std::to_string(s.GetInt(key));
                break;
            case ValueKind::Real:
                out += std::to_string(s.GetFloat(key));
                break;
            case ValueKind::String:
                out += "\"" + s.GetString(key) + "\"";
                break;
        }
    });
    return out;
}

}  // namespace

TEST(ActionCrash, AKillAtAnyCommitLeavesTheActionWholeOrUndone) {
    SKIP_IN_BROWSER_BUILD("has no processes to kill");
    const Action actions[] = {
        {"colour purchase", [](KeyValueStore& s) { s.SetFloat("Currency", 2.0f); },
         Purchase(0, "Colour Crimson", false),
         [](const KeyValueStore& s) {
             return s.GetFloat("Currency") == 2.0f && !s.HasKey("Crimson");
         },
         [](const KeyValueStore& s) {
             return s.GetFloat("Currency") == 0.0f && s.GetString("Crimson") == "Crimson";
         }},
        {"upgrade purchase", [](KeyValueStore& s) { s.SetFloat("Currency", 12.0f); },
         Purchase(1, "Upgrade Speed", true),
         [](const KeyValueStore& s) {
             return s.GetFloat("Currency") == 12.0f && !s.HasKey("Speed") &&
                    !s.HasKey("SpeedCost") && !s.HasKey("EzSpeed");
         },
         [](const KeyValueStore& s) {
             return s.GetFloat("Currency") == 0.0f && s.GetInt("Speed") == 1 &&
                    s.GetFloat("SpeedCost") == 12.0f && s.GetFloat("EzSpeed") == 2.0f;
         }},
        {"gadget purchase", [](KeyValueStore& s) { s.SetFloat("Currency", 4.0f); },
         Purchase(2, "Gadget Nebula???", true),
         [](const KeyValueStore& s) {
             return s.GetFloat("Currency") == 4.0f && !s.HasKey("Nebula???");
         },
         [](const KeyValueStore& s) {
             return s.GetFloat("Currency") == 0.0f && s.GetString("Nebula???") == "Nebula???";
         }},
        // Three controls changed, then Apply: all three settings land together.
        {"settings applied",
         [](KeyValueStore& s) {
             s.SetInt("volumeRocker", 3);
             s.SetInt("preference", 2);
             s.SetInt("Tools", 1);
         },
         [](GameSession& g) {
             return g.Tap("SettingsButton") && g.Tap("VolumeDownButton") && g.Tap("LowEndButton") &&
                    g.Tap("CloseToolTip") && g.Tap("SettingsCloseButton");
         },
         [](const KeyValueStore& s) {
             return s.GetInt("volumeRocker") == 3 && s.GetInt("preference") == 2 &&
                    s.GetInt("Tools") == 1;
         },
         [](const KeyValueStore& s) {
             return s.GetInt("volumeRocker") == 2 && s.GetInt("preference") == 1 &&
                    s.GetInt("Tools") == 2;
         }},
        // The three statistics go together; money, purchases and the rest never go.
        {"statistics erased", SeedProgress,
         [](GameSession& g) {
             return g.Tap("StatsButton") && g.Tap("WarningOpenButton") && g.Tap("WarningYesButton");
         },
         [](const KeyValueStore& s) { return ProgressKept(s) && StatisticsKept(s); },
         [](const KeyValueStore& s) {
             return ProgressKept(s) && !s.HasKey("Deaths") && !s.HasKey("OrbsHit") &&
                    !s.HasKey("XpColllected");
         }},
        // Everything goes at once; the reloaded scene then writes only what a first start does:
        // the default colour and shape, the reward draw and the first challenge.
        {"R key", SeedProgress,
         [](GameSession& g) {
             const int loads = g.t.engine().scenes().loadCount();
             g.t.input().KeyPress(Key::R);
             return g.StepUntil([&] { return g.t.engine().scenes().loadCount() > loads; }, 5);
         },
         [](const KeyValueStore& s) { return ProgressKept(s) && StatisticsKept(s); },
         [](const KeyValueStore& s) {
             bool firstStart = true;
             s.ForEach([&](const std::string& key, ValueKind) {
                 firstStart = firstStart && (key == "Blue" || key == "Circle" || key == "Reward" ||
                                             (key == "Challenge" && s.GetInt(key) == 0));
             });
             return firstStart;
         }},
    };
    for (const Action& a : actions) {
        SCOPED_TRACE(a.what);
        TempDir dir;
        const std::string save = dir / "save.db";
        bool sawBefore = false, sawAfter = false, ranToTheEnd = false;
        for (int killAt = 0; killAt < 50 && !ranToTheEnd; ++killAt) {
            std::filesystem::remove(save);
            {
                SqliteStore seed(save);
                a.seed(seed);
            }
            const pid_t child = fork();
            ASSERT_GE(child, 0);
            if (child == 0) RunAction(save, killAt, a);
            int status = 0;
            ASSERT_EQ(waitpid(child, &status, 0), child);
            if (WIFEXITED(status)) {
                ASSERT_EQ(WEXITSTATUS(status), 0) << "the action did not go through";
                ranToTheEnd = true;
            } else {
                ASSERT_TRUE(WIFSIGNALED(status) && WTERMSIG(status) == SIGKILL);
            }
            SqliteStore left(save);
            const bool before = a.before(left), after = a.after(left);
            EXPECT_TRUE(before || after)
                << "killed before commit " << killAt << ", the save holds" << Listed(left);
            sawBefore = sawBefore || before;
            sawAfter = sawAfter || after;
        }
        EXPECT_TRUE(ranToTheEnd);
        EXPECT_TRUE(sawBefore);
        EXPECT_TRUE(sawAfter);
    }
}
