// A purchase writes money, ownership or level, prices and markers. The process is killed at
// each commit of a whole purchase, from the store's first frame to the scene's reload; the save
// it leaves holds either the state before the purchase or the state after it, never money gone
// without the item nor the item without the money.
#include <gtest/gtest.h>
#include <signal.h>
#include <sys/wait.h>
#include <unistd.h>

#include <filesystem>
#include <functional>
#include <memory>
#include <string>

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

struct Purchase {
    const char* what;
    int page;
    const char* item;
    float price;
    bool reloads;
    std::function<bool(const KeyValueStore&)> before;
    std::function<bool(const KeyValueStore&)> after;
};

/// The whole purchase, as a player makes it; exits 0 when it ran to its end (the session's
/// end commits what is left), 1 when a step failed.
[[noreturn]] void RunPurchase(const std::string& save, int killAt, const Purchase& p) {
    bool ok = true;
    {
        GameSession g(std::make_unique<KillingStore>(save, killAt), 1, GameSession::EmptyField());
        g.Step();
        ok = ok && g.Tap("StoreButton");
        for (int i = 0; i < p.page; ++i) ok = ok && g.Tap("ShopRightArrow");
        ok = ok && g.Tap(p.item) && g.Tap("BuyButton");
        if (p.reloads) {
            const int loads = g.t.engine().scenes().loadCount();
            ok = ok && g.StepUntil([&] { return g.t.engine().scenes().loadCount() > loads; }, 60);
        }
        g.Step(5);
    }
    _exit(ok ? 0 : 1);
}

}  // namespace

TEST(PurchaseCrash, AKillAtAnyCommitLeavesThePurchaseWholeOrUndone) {
    SKIP_IN_BROWSER_BUILD("has no processes to kill");
    const Purchase purchases[] = {
        {"colour", 0, "Colour Crimson", 5.0f, false,
         [](const KeyValueStore& s) {
             return s.GetFloat("Currency") == 5.0f && !s.HasKey("Crimson");
         },
         [](const KeyValueStore& s) {
             return s.GetFloat("Currency") == 0.0f && s.GetString("Crimson") == "Crimson";
         }},
        {"upgrade", 1, "Upgrade Speed", 12.0f, true,
         [](const KeyValueStore& s) {
             return s.GetFloat("Currency") == 12.0f && !s.HasKey("Speed") &&
                    !s.HasKey("SpeedCost") && !s.HasKey("EzSpeed");
         },
         [](const KeyValueStore& s) {
             return s.GetFloat("Currency") == 0.0f && s.GetInt("Speed") == 1 &&
                    s.GetFloat("SpeedCost") == 12.0f && s.GetFloat("EzSpeed") == 2.0f;
         }},
        {"gadget", 2, "Gadget Nebula???", 15.0f, true,
         [](const KeyValueStore& s) {
             return s.GetFloat("Currency") == 15.0f && !s.HasKey("Nebula???");
         },
         [](const KeyValueStore& s) {
             return s.GetFloat("Currency") == 0.0f && s.GetString("Nebula???") == "Nebula???";
         }},
    };
    for (const Purchase& p : purchases) {
        SCOPED_TRACE(p.what);
        TempDir dir;
        const std::string save = dir / "save.db";
        bool sawBefore = false, sawAfter = false, ranToTheEnd = false;
        for (int killAt = 0; killAt < 50 && !ranToTheEnd; ++killAt) {
            std::filesystem::remove(save);
            {
                SqliteStore seed(save);
                seed.SetFloat("Currency", p.price);
            }
            const pid_t child = fork();
            ASSERT_GE(child, 0);
            if (child == 0) RunPurchase(save, killAt, p);
            int status = 0;
            ASSERT_EQ(waitpid(child, &status, 0), child);
            if (WIFEXITED(status)) {
                ASSERT_EQ(WEXITSTATUS(status), 0) << "the purchase did not go through";
                ranToTheEnd = true;
            } else {
                ASSERT_TRUE(WIFSIGNALED(status) && WTERMSIG(status) == SIGKILL);
            }
            SqliteStore left(save);
            const bool before = p.before(left), after = p.after(left);
            EXPECT_TRUE(before || after) << "killed before commit " << killAt;
            sawBefore = sawBefore || before;
            sawAfter = sawAfter || after;
        }
        EXPECT_TRUE(ranToTheEnd);
        EXPECT_TRUE(sawBefore);
        EXPECT_TRUE(sawAfter);
    }
}
