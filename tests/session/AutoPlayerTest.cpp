#include <gtest/gtest.h>

#include "game/GameManager.h"
#include "platform/camera/Camera.h"
#include "platform/services/LocalAdClient.h"
#include "scene/HazardField.h"
#include "session/AutoPlayer.h"
#include "support/DemoField.h"
#include "support/GameSession.h"
#include "support/TestEngine.h"
#include "ui/UiManager.h"

namespace {

/// Runs frames with the bot until it presses, and returns the world point of the press.
bool NextPress(TestEngine& t, AutoPlayer& bot, glm::vec2& world, int frames = 300) {
    // `world` is written only when a press comes. After a timeout it keeps the caller's old value,
    // so callers that go on to use the point assert the result first.
    for (int i = 0; i < frames; ++i) {
        bot.BeforeFrame(t.engine());
        t.Step();
        if (t.engine().input().GetMouseButtonDown(0)) {
            // Converted in the frame of the press, because a camera that moves afterwards would
            // map the same pixel to another world point.
            world = glm::vec2(
                Camera::main()->ScreenToWorldPoint({t.engine().input().mousePosition(), 0.0f}));
            return true;
        }
    }
    return false;
}

// Linear search by distance; the strict comparison keeps the first of two equally near orbs. Gives
// null when no object has the tag, which the caller below doesn't check because its field has
// orbs.
GameObject* NearestOrbTo(Scene& s, glm::vec2 at) {
    std::vector<GameObject*> orbs;
    s.FindGameObjectsWithTag("Collectable", orbs);
    GameObject* best = nullptr;
    for (GameObject* o : orbs)
        if (!best || glm::length(glm::vec2(o->transform().position()) - at) <
                         glm::length(glm::vec2(best->transform().position()) - at))
            best = o;
    return best;
}

}  // namespace

TEST(AutoPlayer, AimsAtTheNearestOrbHoldsThenReleasesAndWaits) {
    TestEngine t;
    t.Load([](Scene& s) { demo::Build(s, {.ui = false}); });
    t.Step();
    // Short, known times that the frame counts below rest on: at 60 frames a second, 0.2 s is 12
    // frames and 0.5 s is 30.
    AutoPlayer bot(t.input(), {.aimSeconds = 0.2f, .waitSeconds = 0.5f});
    glm::vec2 pressed;
    ASSERT_TRUE(NextPress(t, bot, pressed));
    const glm::vec2 ball(t.scene().Find("Ball")->transform().position());
    // As the field is built, this is orb 1 at (-2.7, -1.0), about 4.4 units from the ball at (0,
    // -4.5).
    GameObject* nearest = NearestOrbTo(t.scene(), ball);
    // The tolerance is far below the orb's radius of 0.35, so the press has to land on its centre
    // and not merely somewhere on it.
    EXPECT_LT(glm::length(pressed - glm::vec2(nearest->transform().position())), 0.05f);
    EXPECT_TRUE(bot.aiming());

    int held = 0;
    // The cap ends the loop if the bot never releases; `held` is then 100 and fails the check that
    // follows.
    while (!t.engine().input().GetMouseButtonUp(0) && held < 100) {
        bot.BeforeFrame(t.engine());
        t.Step();
        ++held;
    }
    EXPECT_NEAR(held, 12, 2) << "about 0.2 s of aim at 60 frames a second";
    EXPECT_EQ(bot.launches(), 1);
    // It waits before the next press.
    int waited = 0;
    while (NextPress(t, bot, pressed, 1) == false && waited < 200) ++waited;
    // Each call above ran one frame, so `waited` is the number of frames without a press: 0.5 s at
    // 60 frames a second gives 30.
    EXPECT_NEAR(waited, 30, 3);
}

TEST(AutoPlayer, SkipsAnOrbBehindADeathBorder) {
    TestEngine t;
    GameObject* beyond = nullptr;
    GameObject* clear = nullptr;
    t.Load([&](Scene& s) {
        demo::Build(s, {.ui = false, .hazards = false});
        std::vector<GameObject*> orbs;
        s.FindGameObjectsWithTag("Collectable", orbs);
        // The pointers were gathered before the first Destroy, so removing orbs can't disturb the
        // list being walked.
        for (GameObject* o : orbs) s.Destroy(*o);
        // The nearer orb lies past a lethal wall; the farther one is in the open.
        beyond = &demo::AddOrb(s, {1.5f, -4.5f}, 0, true);
        // From the ball at (0, -4.5) this orb is 3.5 units away and the other 1.5, so a choice by
        // distance alone would fail the test.
        clear = &demo::AddOrb(s, {0.0f, -1.0f}, 1, true);
        GameObject& wall = s.CreateObject("Death");
        wall.SetTag("Death");
        // Centred at x = 0.8 and 0.2 wide, the wall spans 0.7 to 0.9, and in height -5.5 to -3.5.
        // The straight path along y = -4.5 to the orb at x = 1.5 has to cross it.
        wall.transform().SetPosition({0.8f, -4.5f, 0.0f});
        wall.AddComponent<BoxCollider2D>(ColliderDef{.isTrigger = true, .size = {0.2f, 2.0f}});
    });
    t.Step();
    AutoPlayer bot(t.input());
    glm::vec2 pressed;
    ASSERT_TRUE(NextPress(t, bot, pressed));
    EXPECT_LT(glm::length(pressed - glm::vec2(clear->transform().position())), 0.05f);
    // The two orbs are about 3.8 units apart, so a press on one can't pass for a press on the
    // other.
    EXPECT_GT(glm::length(pressed - glm::vec2(beyond->transform().position())), 1.0f);
}

TEST(AutoPlayer, IdlesWithoutABallOrOrbsAndLeavesTheBoardByItsContinueButton) {
    TestEngine t;
    int continues = 0;
    t.Load([&](Scene& s) {
        demo::Build(s, {.ui = false, .hazards = false});
        std::vector<GameObject*> orbs;
        s.FindGameObjectsWithTag("Collectable", orbs);
        for (GameObject* o : orbs) s.Destroy(*o);
    });
    t.Step();
    AutoPlayer bot(t.input());
    glm::vec2 pressed;
    // The ball is still there, so only the missing orbs can keep the bot idle through these 120
    // frames.
    EXPECT_FALSE(NextPress(t, bot, pressed, 120)) << "no orbs: nothing to aim at";
    t.scene().Destroy(*t.scene().Find("Ball"));
    t.Step();
    EXPECT_FALSE(NextPress(t, bot, pressed, 120)) << "no ball: nothing to fling";

    // The game-over board: its button shows a little later, as the board reveals itself.
    GameObject& canvas = ui_test::AddCanvas(t.scene());
    Button& button = ui_test::AddButton(t.scene(), canvas, "ContinueButton",
                                        ui_test::Box({340, 200}, {400, 120}), [&] { ++continues; });
    // The button stays hidden for 30 frames in which the bot isn't called, then appears on a field
    // that has neither ball nor orbs.
    button.gameObject().SetActive(false);
    t.Step(30);
    button.gameObject().SetActive(true);
    for (int i = 0; i < 120 && continues == 0; ++i) {
        bot.BeforeFrame(t.engine());
        t.Step();
    }
    // The callback's count and the bot's own tally must agree: one click on the button is one
    // continue, however many frames it took.
    EXPECT_EQ(continues, 1);
    EXPECT_EQ(bot.continues(), 1);
}

TEST(AutoPlayer, OnTheTouchPathItPlaysWithTouches) {
    TestEngine t;
    t.Load([](Scene& s) { demo::Build(s, {.ui = false}); });
    t.engine().input().SetTouchPath(true);
    t.Step();
    AutoPlayer bot(t.input());
    bool touched = false;
    for (int i = 0; i < 200 && !touched; ++i) {
        bot.BeforeFrame(t.engine());
        t.Step();
        // The count is checked first, so GetTouch(0) is asked for only when there is a touch.
        touched = t.engine().input().touchCount() > 0 &&
                  t.engine().input().GetTouch(0).phase == TouchPhase::Began;
    }
    EXPECT_TRUE(touched);
    // Read in the frame in which the touch began: the bot must not hold the mouse button as well.
    EXPECT_FALSE(t.engine().input().GetMouseButton(0));
}

TEST(AutoPlayer, KeepsOutOfAPullAndOffATriangleWhileAnotherOrbIsInReach) {
    const Content& content = GameSession::SharedContent();
    struct Case {
        const char* what;
        bool open;  // an orb in the open, farther than the two behind hazards
    };
    // Both cases share the two hazards and the orbs behind them; only the third orb differs.
    for (const Case& c : {Case{"another orb in reach", true}, Case{"no other orb", false}}) {
        TestEngine t;
        GameObject* behindHole = nullptr;
        GameObject* behindTriangle = nullptr;
        GameObject* open = nullptr;
        t.Load([&](Scene& s) {
            demo::Build(s, {.ui = false, .hazards = false});
            std::vector<GameObject*> orbs;
            s.FindGameObjectsWithTag("Collectable", orbs);
            for (GameObject* o : orbs) s.Destroy(*o);
            // The ball is at (0, -4.5).
            HazardField::BlackHole(
                s, content, {.position = {0.0f, -3.0f}, .FastRadius = 0.8f, .coreRadius = 0.2f});
            // Ball, hole and orb all lie on x = 0, so the straight path runs through the pull and
            // the core.
            behindHole = &demo::AddOrb(s, {0.0f, -1.5f}, 0, true);
            // No deadly edge: only its solid sides are in the way.
            HazardField::Triangle(s, content,
                                  {.position = {0.8f, -4.5f}, .size = 0.6f, .deadlyEdges = 0});
            // At 1.7 units this is the nearest orb to the ball, with the triangle at x = 0.8
            // between them on the same height.
            behindTriangle = &demo::AddOrb(s, {1.7f, -4.5f}, 1, true);
            // About 2.84 units from the ball, against 1.7 for the triangle's orb: pressing here
            // shows that a clear path outranks nearness.
            if (c.open) open = &demo::AddOrb(s, {-2.8f, -4.0f}, 2, true);
        });
        t.Step();
        AutoPlayer bot(t.input());
        glm::vec2 pressed;
        ASSERT_TRUE(NextPress(t, bot, pressed)) << c.what;
        // With nothing else in reach, the nearest orb whose path misses the "Death" areas (the
        // hole's core lies on the way to the other).
        GameObject* expected = c.open ? open : behindTriangle;
        EXPECT_LT(glm::length(pressed - glm::vec2(expected->transform().position())), 0.05f)
            << c.what;
        // Holds in both cases: the hole's orb is more than 3 units from either expected one.
        EXPECT_GT(glm::length(pressed - glm::vec2(behindHole->transform().position())), 1.0f);
    }
}

TEST(AutoPlayer, WithNoOrbInViewItStartsTheRunWithoutPressingTheStartMenu) {
    // Orbs only far below the start: the bot heads down, and straight down from the ball runs
    // into the start menu's buttons at the foot of the screen. The shipped field with seed 3
    // starts that way too.
    static const Content farBelow = [] {
        Content c = GameSession::SharedContent();
        c.tunables.orbSpawner.limits.x = -20.0f;
        c.tunables.orbRegistryLimits.x = -20.0f;
        return c;
    }();
    struct Case {
        const char* what;
        // A reference, so the content has to outlive the table; `farBelow` is static for that.
        const Content& content;
        uint64_t seed;
    };
    for (const Case& c : {Case{"orbs far below", farBelow, 1},
                          Case{"the shipped field, seed 3", GameSession::SharedContent(), 3}}) {
        GameSession g(nullptr, c.seed, c.content);
        g.Step();
        AutoPlayer bot(g.t.input());
        bool overUi = false;
        // The condition does the driving too: on each check it lets the bot act, notes a press
        // over the UI and reports whether the run has begun.
        const bool started = g.StepUntil(
            [&] {
                bot.BeforeFrame(g.t.engine());
                const Input& in = g.t.engine().input();
                // Sticky: one press over the UI at any check fails the case, even if later presses
                // land elsewhere.
                overUi = overUi || (in.GetMouseButtonDown(0) &&
                                    g.t.engine().ui().IsPointerOverUI(in.mousePosition()));
                return GameManager::instance->isGameStarted;
            },
            60 * 5);
        EXPECT_TRUE(started) << c.what << ": no run within 5 s";
        EXPECT_FALSE(overUi) << c.what << ": a press landed on the start menu";
    }
}

TEST(AutoPlayer, LeavesTheBoardOnlyAfterItsRevealEndedAndShowedAMoment) {
    // A drawn reward ends the reveal with its offer; a zero one with its key deleted. Either
    // way a press before the end would have cut the last step.
    for (const float reward : {0.0f, 40.0f}) {
        GameSession g(GameSession::StoreWith([&](MemoryStore& s) { s.SetFloat("Reward", reward); }),
                      1, GameSession::EmptyField(), nullptr,
                      {.ads = std::make_unique<LocalAdClient>(LocalAdClientDef{.neverReady = true}),
                       .games = nullptr});
        g.Step();
        // Into the right-hand border; with no orb on the field the bot only idles meanwhile.
        g.Fling({530.0f, 480.0f});
        AutoPlayerDef def;
        AutoPlayer bot(g.t.input(), def);
        UiManager& ui = *UiManager::instance;
        double diedAt = -1.0;
        bool offerShown = false;
        bool keyGone = false;
        const bool left = g.StepUntil(
            [&] {
                if (diedAt < 0.0 && g.t.scene().Find("Ball") == nullptr) diedAt = g.t.time().time();
                offerShown =
                    offerShown || (ui.RewardObject && ui.RewardObject->activeInHierarchy());
                keyGone = keyGone || !g.t.store().HasKey("Reward");
                bot.BeforeFrame(g.t.engine());
                return bot.continues() > 0;
            },
            60 * 12);
        ASSERT_TRUE(left) << reward << ": the bot never left the board";
        ASSERT_GE(diedAt, 0.0);
        EXPECT_TRUE(ui.MoneyHolder->activeInHierarchy()) << reward;
        EXPECT_EQ(offerShown, reward != 0.0f);
        EXPECT_EQ(keyGone, reward == 0.0f);
        // The reveal takes 2.4 s of game time; the board then stays up for the bot's look.
        EXPECT_GE(g.t.time().time() - diedAt, 2.4 + static_cast<double>(def.boardSeconds) - 0.1)
            << reward;
    }
}

TEST(AutoPlayer, SkilledItAimsThroughALineOfOrbsAndLetsABallOnItsWayToAnOrbFly) {
    struct Case {
        bool skilled;
        bool flying;  // the ball already on its way up, to the one orb above it
    };
    for (const Case c :
         {Case{false, false}, Case{true, false}, Case{false, true}, Case{true, true}}) {
        SCOPED_TRACE(testing::Message() << "skilled " << c.skilled << ", flying " << c.flying);
        TestEngine t;
        GameObject* nearest = nullptr;
        GameObject* lineHead = nullptr;
        t.Load([&](Scene& s) {
            demo::Build(s, {.ui = false, .hazards = false});
            std::vector<GameObject*> orbs;
            s.FindGameObjectsWithTag("Collectable", orbs);
            for (GameObject* o : orbs) s.Destroy(*o);
            // The ball is at (0, -4.5).
            if (c.flying) {
                demo::AddOrb(s, {0.0f, 1.0f}, 0, true);
                s.Find("Ball")->GetComponent<Rigidbody2D>()->SetVelocity({0.0f, 5.0f});
                return;
            }
            nearest = &demo::AddOrb(s, {-0.9f, -4.3f}, 0, true);
            lineHead = &demo::AddOrb(s, {0.5f, -3.5f}, 1, true);
            demo::AddOrb(s, {1.0f, -2.5f}, 2, true);
            demo::AddOrb(s, {1.5f, -1.5f}, 3, true);
        });
        t.Step();
        AutoPlayer bot(t.input(), AutoPlayerDef{.skilled = c.skilled});
        glm::vec2 pressed;
        if (c.flying) {
            // The orb is met about 1.1 s in; a press comes after half a second's wait.
            EXPECT_EQ(NextPress(t, bot, pressed, 50), !c.skilled);
            continue;
        }
        ASSERT_TRUE(NextPress(t, bot, pressed));
        const GameObject* expected = c.skilled ? lineHead : nearest;
        EXPECT_LT(glm::length(pressed - glm::vec2(expected->transform().position())), 0.05f);
    }
}
