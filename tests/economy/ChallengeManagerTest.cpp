// The challenge ladder through the whole scene: orbs counted at each game over, the prize and
// the next rung at the next scene load, the last rung, and saves the ladder does not expect.
#include <gtest/gtest.h>

#include "ball/BallController.h"
#include "economy/ChallengeManager.h"
#include "game/GameManager.h"
#include "platform/scene/SceneManager.h"
#include "platform/storage/MemoryStore.h"
#include "platform/ui/Image.h"
#include "platform/ui/Text.h"
#include "support/GameSession.h"
#include "ui/UiManager.h"

namespace {

std::unique_ptr<MemoryStore> Saved(std::initializer_list<std::pair<const char*, int>> ints) {
    auto store = std::make_unique<MemoryStore>();
    for (const auto& [key, value] : ints) store->SetInt(key, value);
    return store;
}

struct LadderSession : GameSession {
    explicit LadderSession(std::unique_ptr<MemoryStore> store = std::make_unique<MemoryStore>(),
                           const Content& content = GameSession::EmptyField())
        : GameSession(std::move(store), 1, content) {
        Step();
    }

    UiManager& ui() { return *UiManager::instance; }
    ChallengeManager& ladder() { return *t.scene().FindObjectOfType<ChallengeManager>(); }
    KeyValueStore& store() { return t.store(); }

    /// A run that hit `orbs` orbs ends: the ball dies, as on a "Death" contact.
    void EndRun(int orbs) {
        GameManager::instance->orbs = orbs;
        t.scene().FindObjectOfType<BallController>()->Death();
        Step();
    }
    /// The next run's scene, as leaving the board loads it.
    void NextScene() {
        SceneManager::Current().LoadScene(0);
        Step(2);
    }
    /// Whether the start screen's card plays the reveal: it hides the challenge at once.
    bool Revealing() { return !ui().ChallengeContainer->activeSelf(); }
};

}  // namespace

TEST(ChallengeLadder, OrbsOverRunsReachTheTargetAndTheNextSceneShowsTheNextRungWithItsReveal) {
    LadderSession g;
    EXPECT_EQ(g.ui().challenge_Name->text(), "First Sparks");
    EXPECT_EQ(g.ui().challenge_Value->text(), "0 / 25");
    EXPECT_EQ(g.store().GetInt("Challenge"), 0) << "a fresh save starts at the first rung";
    EXPECT_TRUE(g.Revealing()) << "no progress yet: the reveal plays";

    g.EndRun(10);
    EXPECT_EQ(g.store().GetInt("Challenge_Progression"), 10);
    EXPECT_FALSE(g.store().HasKey("Square"));
    g.NextScene();
    EXPECT_EQ(g.ui().challenge_Value->text(), "10 / 25");
    EXPECT_FLOAT_EQ(g.ladder().ChallengeBar->fillAmount(), 0.4f);
    EXPECT_FALSE(g.Revealing());

    g.EndRun(20);
    // The board shows the run's progress against the target, capped at it.
    EXPECT_EQ(g.ui().challenge_Name_Gameover->text(), "First Sparks");
    EXPECT_EQ(g.ui().challenge_Value_Gameover->text(), "25 / 25");
    EXPECT_EQ(g.store().GetString("Square"), "Square") << "the prize: its shape unlocked";
    EXPECT_EQ(g.store().GetInt("Challenge"), 1);
    EXPECT_FALSE(g.store().HasKey("Challenge_Progression")) << "the 5 orbs beyond are not carried";
    EXPECT_EQ(g.ui().challenge_Name->text(), "First Sparks") << "the change shows next scene";

    g.NextScene();
    EXPECT_EQ(g.ui().challenge_Name->text(), "Orb Hunter");
    EXPECT_EQ(g.ui().challenge_Value->text(), "0 / 75");
    EXPECT_EQ(g.ladder().UnlockIcon->sprite().shape,
              GameSession::SharedContent().challenges[1].UnlockItem.shape);
    EXPECT_TRUE(g.Revealing());
}

TEST(ChallengeLadder, ARunCompletesTheCurrentRungOnlyAndExactlyTheTargetIsEnough) {
    struct Case {
        int rung;
        int progress;
        int orbs;
        const char* unlocked;
        int next;
    };
    const Case cases[] = {
        {0, 0, 500, "Square", 1},   // past this rung's and the next one's target
        {1, 70, 5, "Triangle", 2},  // exactly the target
    };
    for (const Case& c : cases) {
        LadderSession g(Saved({{"Challenge", c.rung}, {"Challenge_Progression", c.progress}}));
        g.EndRun(c.orbs);
        EXPECT_EQ(g.store().GetString(c.unlocked), c.unlocked);
        EXPECT_EQ(g.store().GetInt("Challenge"), c.next) << c.unlocked;
        EXPECT_FALSE(g.store().HasKey("Challenge_Progression"));
    }
}

TEST(ChallengeLadder, TheLastRungLeavesTheLadderExhaustedForEveryLaterScene) {
    const int length = static_cast<int>(GameSession::SharedContent().challenges.size());
    LadderSession g(Saved({{"Challenge", length - 1}, {"Challenge_Progression", 1199}}));
    g.EndRun(1);
    EXPECT_EQ(g.store().GetString("Ring"), "Ring");
    EXPECT_EQ(g.store().GetInt("Challenge"), length);

    g.NextScene();
    EXPECT_TRUE(g.ui().NoMoreChallengesContainer->activeInHierarchy());
    EXPECT_FALSE(g.ui().ChallengeContainer->activeSelf());
    EXPECT_TRUE(g.ladder().noMoreChallenge());
    g.Step(90);
    EXPECT_FALSE(g.ui().ChallengeTick->activeSelf()) << "no reveal on an exhausted ladder";

    g.EndRun(40);
    EXPECT_FALSE(g.store().HasKey("Challenge_Progression")) << "deleted again at once";
    EXPECT_EQ(g.store().GetInt("Challenge"), length);
}

TEST(ChallengeLadder, SavesAndLaddersItDoesNotExpectShowAnEndOrAStartNeverACrash) {
    // A rung saved by a longer ladder than the content's now: the end of this ladder.
    {
        LadderSession g(Saved({{"Challenge", 40}, {"Challenge_Progression", 3}}));
        EXPECT_TRUE(g.ladder().noMoreChallenge());
        g.EndRun(5);
        EXPECT_FALSE(g.store().HasKey("Challenge_Progression"));
        EXPECT_EQ(g.store().GetInt("Challenge"), 40) << "nothing unlocked, nothing rewritten";
    }
    // A negative rung (a damaged save) starts the ladder again.
    {
        LadderSession g(Saved({{"Challenge", -3}, {"Challenge_Progression", 2}}));
        EXPECT_EQ(g.ui().challenge_Name->text(), "First Sparks");
        EXPECT_EQ(g.store().GetInt("Challenge"), 0);
    }
    // No ladder at all: the exhausted display from the first start, and no rung saved.
    {
        static const Content empty = [] {
            Content c = GameSession::EmptyField();
            c.challenges.clear();
            return c;
        }();
        LadderSession g(std::make_unique<MemoryStore>(), empty);
        EXPECT_TRUE(g.ui().NoMoreChallengesContainer->activeInHierarchy());
        EXPECT_FALSE(g.store().HasKey("Challenge"));
    }
}

TEST(ChallengeLadder, AZeroTargetFillsTheBarWithoutDividingByZero) {
    static const Content zero = [] {
        Content c = GameSession::EmptyField();
        c.challenges.front().Value = 0;
        return c;
    }();
    LadderSession g(Saved({{"Challenge", 0}, {"Challenge_Progression", 0}}), zero);
    EXPECT_FLOAT_EQ(g.ladder().ChallengeBar->fillAmount(), 1.0f);
    g.EndRun(0);
    EXPECT_EQ(g.store().GetInt("Challenge"), 1) << "nothing to hit: done at the first game over";
}
