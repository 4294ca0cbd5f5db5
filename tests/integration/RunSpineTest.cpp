/*
 * Plays a run through the whole scene: aim, launch, orb hits, death and the save they leave,
 * driven by simulated keys, mouse and touch and checked in the live objects and the store. Input
 * goes in first and the next step lets the scene act on it, so a check comes after a step. Values
 * are looked up by object name or through the managers' shared instances, which belong to the
 * session in use. What one session saves reaches another only through a database file, while the
 * XP bar's total is static and outlives a session.
 */
#include <gtest/gtest.h>

#include "ball/BallController.h"
#include "game/GameManager.h"
#include "orbs/XpBar.h"
#include "platform/audio/AudioLowPassFilter.h"
#include "platform/camera/FollowCamera.h"
#include "platform/physics/Rigidbody2D.h"
#include "platform/render/LineRenderer.h"
#include "platform/storage/SqliteStore.h"
#include "platform/ui/Text.h"
#include "support/GameSession.h"
#include "support/TempDir.h"
#include "ui/UiManager.h"

namespace {

/// The whole scene with no orb in the field, so a run hits only what a test puts there.
struct EmptyFieldSession : GameSession {
    // The session takes ownership of the store, so a test reads the save back through
    // `g.t.store()`.
    explicit EmptyFieldSession(std::unique_ptr<KeyValueStore> store = nullptr)
        : GameSession(std::move(store), 1, GameSession::EmptyField()) {}
};

// Returns null once the ball is gone, which the tests take as the sign of death. Look the ball up
// again after any step that may kill it instead of keeping the pointer.
BallController* Ball(GameSession& g) {
    GameObject* ball = g.t.scene().Find("Ball");
    return ball ? ball->GetComponent<BallController>() : nullptr;
}

// The "<missing>" result makes a comparison fail with readable text when the object or its label
// isn't there.
std::string TextOf(GameSession& g, const char* name) {
    GameObject* o = g.t.scene().Find(name);
    Text* text = o ? o->GetComponent<Text>() : nullptr;
    return text ? text->text() : "<missing>";
}

float Cutoff(GameSession& g) {
    return g.t.scene().FindObjectOfType<AudioLowPassFilter>()->cutoffFrequency();
}

/// Flings the ball to the right, into the border, and waits for the game over.
void FlingIntoTheWall(GameSession& g) {
    g.Fling({530.0f, 480.0f});
    // A fatal assertion needs a function that returns void, and it leaves only this helper, so the
    // calling test carries on after it.
    ASSERT_TRUE(g.StepUntil([&] { return Ball(g) == nullptr; }, 600)) << "the ball never died";
}

}  // namespace

TEST(RunSpine, AStoreWithNoKeysStartsARunWithThreeLaunchesAndMuffledMusic) {
    EmptyFieldSession g;
    g.Step(2);
    ASSERT_NE(Ball(g), nullptr);
    EXPECT_EQ(Ball(g)->Launch, 3);
    EXPECT_EQ(TextOf(g, "LaunchText"), "X3");
    EXPECT_EQ(TextOf(g, "CurrencyText"), "$0.00");
    // The cutoff tells the stages of a run apart in these tests: 1200 before it, 22000 after a
    // launch and 300 after a death.
    EXPECT_FLOAT_EQ(Cutoff(g), 1200.0f);
    EXPECT_TRUE(g.t.scene().Find("GameStartPanel"));
}

TEST(RunSpine, AimingSlowsTimeWidensTheViewAndTheReleaseLaunchesAtSpeed) {
    EmptyFieldSession g;
    g.Step();
    g.Press(g.centre());
    g.Step();
    BallController* ball = Ball(g);
    ASSERT_TRUE(ball->MouseHeldDown);
    EXPECT_FLOAT_EQ(g.t.time().timeScale(), 0.05f);
    EXPECT_FLOAT_EQ(g.t.time().fixedDeltaTime(), 0.001f);
    EXPECT_TRUE(ball->rb->isKinematic());
    // The first press sets the ball drifting toward (0, 1) at 5 units per second.
    EXPECT_NEAR(glm::length(ball->rb->velocity()), 5.0f, 1e-3f);

    auto* camera = g.t.scene().FindObjectOfType<FollowCamera>();
    g.Move({270.0f, 900.0f});
    g.Step(100);
    // The view grows from 5 by 0.01 a frame, so 100 frames give 6.0; the tolerance of 0.02 covers
    // the extra frame already stepped after the press.
    EXPECT_NEAR(camera->orthographicSize(), 6.0f, 0.02f) << "0.01 per frame from 5";
    EXPECT_TRUE(ball->LineRend->enabled());

    g.Release({270.0f, 900.0f});
    g.Step();
    EXPECT_EQ(g.t.time().timeScale(), 1.0f);
    EXPECT_FLOAT_EQ(g.t.time().fixedDeltaTime(), 0.001f) << "the short step stays";
    EXPECT_FALSE(ball->rb->isKinematic());
    EXPECT_FALSE(ball->LineRend->enabled());
    EXPECT_NEAR(glm::length(ball->rb->velocity()), ball->speed, 1e-3f);
    EXPECT_GT(ball->rb->velocity().y, 0.0f) << "toward the pointer, up the screen";
    EXPECT_EQ(ball->Launch, 2);
    EXPECT_FLOAT_EQ(Cutoff(g), 22000.0f);
    g.Step(30);
    EXPECT_EQ(g.t.scene().Find("GameStartPanel"), nullptr) << "closed 0.3 s after the run began";
    EXPECT_LT(camera->orthographicSize(), 6.0f) << "narrowing after the release";
}

TEST(RunSpine, NoLaunchLeftShakesShowsTheHintAndVibratesWithoutSlowingTime) {
    EmptyFieldSession g;
    g.Step();
    for (int i = 0; i < 3; ++i) g.Fling({270.0f, 900.0f}, 1);
    BallController* ball = Ball(g);
    ASSERT_NE(ball, nullptr);
    ASSERT_EQ(ball->Launch, 0);
    g.Step();
    EXPECT_FALSE(ball->Aim);
    // The counter is compared with its value just before the press, so earlier vibrations don't
    // matter.
    const uint64_t vibrations = g.t.engine().vibration().count();
    g.Press(g.centre());
    g.Step();
    EXPECT_EQ(g.t.engine().vibration().count(), vibrations + 1);
    EXPECT_TRUE(g.t.scene().Find("Pointer"));
    EXPECT_EQ(g.t.time().timeScale(), 1.0f);
    EXPECT_FALSE(ball->MouseHeldDown);
}

TEST(RunSpine, DeathEndsTheRunAndSavesStatisticsAndTheBestLevel) {
    EmptyFieldSession g;
    g.Step();
    FlingIntoTheWall(g);
    g.Step();
    KeyValueStore& s = g.t.store();
    EXPECT_EQ(s.GetInt("Deaths"), 1);
    EXPECT_EQ(s.GetInt("OrbsHit"), 0);
    ValueKind kind;
    // The assertion comes first because `kind` has no value until `KindOf` fills it. No orb was
    // hit, and the XP must still be saved as a real number.
    ASSERT_TRUE(s.KindOf("XpColllected", kind));
    EXPECT_EQ(kind, ValueKind::Real);
    EXPECT_EQ(s.GetInt("Level"), 1);
    EXPECT_EQ(s.GetInt("Challenge_Progression"), 0);
    // Reading a zero need not mean that the key was written, so its presence is checked too.
    EXPECT_TRUE(s.HasKey("Challenge_Progression"));
    EXPECT_TRUE(GameManager::instance->isGameover);
    EXPECT_EQ(g.t.time().timeScale(), 1.0f);
    EXPECT_FLOAT_EQ(Cutoff(g), 300.0f);
    EXPECT_TRUE(g.t.scene().Find("GameoverPanel"));
    EXPECT_EQ(g.t.scene().Find("Gameinfo"), nullptr);
}

TEST(RunSpine, DyingWhileAimingRestoresTimeAndTheSecondSessionSeesTheSave) {
    TempDir dir;
    const std::string path = (dir.path() / "save.db").string();
    {
        // The inner block ends this session before the next one opens the same file. `dir` is
        // declared outside it, so the folder outlasts both.
        EmptyFieldSession g(std::make_unique<SqliteStore>(path));
        g.Step();
        // Fling right, then press again and hold the aim until the ball glides into the wall.
        g.Fling({530.0f, 480.0f}, 1);
        g.Press(g.centre());
        // The held aim slows time to a twentieth, so the glide needs far more frames than the 600
        // that `FlingIntoTheWall` allows.
        ASSERT_TRUE(g.StepUntil([&] { return Ball(g) == nullptr; }, 2000));
        g.Step();
        // No release was ever sent, so the death itself has to restore the time scale.
        EXPECT_EQ(g.t.time().timeScale(), 1.0f);
    }
    EmptyFieldSession second(std::make_unique<SqliteStore>(path));
    KeyValueStore& s = second.t.store();
    EXPECT_EQ(s.GetInt("Deaths"), 1);
    EXPECT_EQ(s.GetInt("OrbsHit"), 0);
    EXPECT_TRUE(s.HasKey("XpColllected"));
    EXPECT_EQ(s.GetInt("Level"), 1);
}

TEST(RunSpine, KeyAAddsAHundredAtOnceInTheStartMenuAndInPlay) {
    EmptyFieldSession g;
    g.Step();
    g.t.input().KeyPress(Key::A);
    g.Step();
    EXPECT_FLOAT_EQ(g.t.store().GetFloat("Currency"), 100.0f);
    EXPECT_EQ(TextOf(g, "CurrencyText"), "$100.00");
    g.Fling({270.0f, 900.0f}, 1);
    g.t.input().KeyPress(Key::A);
    g.Step();
    // The second press adds to the saved balance: 100 + 100 = 200.
    EXPECT_FLOAT_EQ(g.t.store().GetFloat("Currency"), 200.0f);
}

TEST(RunSpine, TheTouchPathAimsOnATouchAndLaunchesOnItsEnd) {
    EmptyFieldSession g;
    g.t.engine().input().SetTouchPath(true);
    g.Step();
    g.t.input().MouseDown(g.centre(), 0);  // a mouse press is not a touch
    g.Step();
    EXPECT_FALSE(Ball(g)->MouseHeldDown);
    // The mouse button goes up before the touch begins, so the aim that follows can come only from
    // the touch.
    g.t.input().MouseUp(g.centre(), 0);
    g.t.input().TouchDown(g.centre());
    g.Step();
    EXPECT_TRUE(Ball(g)->MouseHeldDown);
    EXPECT_FLOAT_EQ(g.t.time().timeScale(), 0.05f);
    g.t.input().TouchMove({270.0f, 900.0f});
    g.Step(3);
    g.t.input().TouchUp({270.0f, 900.0f});
    g.Step();
    EXPECT_FALSE(Ball(g)->MouseHeldDown);
    EXPECT_EQ(Ball(g)->Launch, 2);
    EXPECT_GT(Ball(g)->rb->velocity().y, 4.9f);
}

TEST(RunSpine, APressOverTheUiDoesNotAimButItsReleaseStillLaunchesOnceStarted) {
    EmptyFieldSession g;
    g.Step();
    g.Fling({270.0f, 900.0f}, 1);  // the run has started; 2 launches left
    // HUD labels let the pointer through, so put a full-screen panel under it.
    UiManager* ui = UiManager::instance.get();
    ui->GameoverPanel->SetActive(true);
    g.Step();
    g.Press(g.centre());
    g.Step();
    EXPECT_FALSE(Ball(g)->MouseHeldDown);
    // The panel is hidden again so that it doesn't lie under the pointer at the release.
    ui->GameoverPanel->SetActive(false);
    g.Release({270.0f, 900.0f});
    g.Step();
    // The count falls from 2 to 1 although the press never began an aim: once the run has started,
    // the release alone launches.
    EXPECT_EQ(Ball(g)->Launch, 1);
}

TEST(RunSpine, OrbsHitInFlightBurstIntoParticlesThatFillTheBar) {
    GameSession g;  // the shipped field: 20 orbs in a column below the ball
    g.Step();
    // The total is static and may carry XP from an earlier test, so the wait below looks for
    // growth over this value, not for anything above zero.
    const float xp = XpBar::Xp;
    g.Fling({270.0f, 10.0f}, 1);  // straight down the column
    ASSERT_TRUE(g.StepUntil([&] { return GameManager::instance->orbs > 0; }, 900))
        << "no orb in the column";
    ASSERT_TRUE(g.StepUntil([&] { return XpBar::Xp > xp; }, 600)) << "no particle reached the bar";
    EXPECT_GT(GameManager::instance->MoneyMutiplyer, 0.0f);
    // Puts the static total back so that later tests in the same process don't start with this
    // run's XP.
    XpBar::Xp = 0.0f;
}

TEST(RunSpine, ASaveThatCouldNotBeReadIsSaidOnTheFirstStartScreenOnly) {
    struct NoticeStore : MemoryStore {
        // The view points at a string literal, which outlives the store.
        std::string_view startupNotice() const override {
            return "Your saved progress could not be read.";
        }
    };
    EmptyFieldSession g(std::make_unique<NoticeStore>());
    g.Step();
    EXPECT_EQ(TextOf(g, "SaveNotice"), "Your saved progress could not be read.");
    // The same store serves the reloaded scene and still returns its notice, so the notice's
    // absence shows that it is given once per session, not once per scene.
    g.t.engine().scenes().LoadScene(0);
    g.Step(2);
    EXPECT_EQ(g.t.scene().Find("SaveNotice"), nullptr);
}
