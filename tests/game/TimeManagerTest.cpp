/*
 * Checks how the slow-motion factor, 0.05 less the saved "Sm" bonus, reaches the engine's clock,
 * and that extreme factors still let a frame finish.
 */
#include <gtest/gtest.h>

#include "game/TimeManager.h"
#include "support/TestEngine.h"

TEST(TimeManager, SlowMotionScalesTimeAndShortensTheStepWhichStopKeeps) {
    TestEngine t;
    TimeManager* tm = nullptr;
    t.Load([&](Scene& s) { tm = &s.CreateObject("TimeManager").AddComponent<TimeManager>(); });
    tm->SlowMotion();
    EXPECT_FLOAT_EQ(t.time().timeScale(), 0.05f);
    // The step shrinks with the scale: 0.02 * 0.05 = 0.001. Stop puts only the scale back.
    EXPECT_FLOAT_EQ(t.time().fixedDeltaTime(), 0.001f);
    tm->Stop();
    EXPECT_EQ(t.time().timeScale(), 1.0f);
    EXPECT_FLOAT_EQ(t.time().fixedDeltaTime(), 0.001f);
}

TEST(TimeManager, SavedBonusReducesTheFactorAndAtZeroOrBelowLeavesTimeAlone) {
    // 0.05 - 0.05 is 0 and 0.05 - 0.1 is -0.05; neither slows time, so both clock values keep
    // their defaults.
    for (float sm : {0.05f, 0.1f}) {
        auto store = std::make_unique<MemoryStore>();
        store->SetFloat("Sm", sm);
        TestEngine t(std::move(store));
        TimeManager* tm = nullptr;
        t.Load([&](Scene& s) { tm = &s.CreateObject("TimeManager").AddComponent<TimeManager>(); });
        tm->SlowMotion();
        EXPECT_EQ(t.time().timeScale(), 1.0f) << sm;
        EXPECT_EQ(t.time().fixedDeltaTime(), 0.02f) << sm;
    }
}

// A saved bonus far below zero would make the aim a fast-forward past any clock: the game
// still runs its frames.
TEST(TimeManager, AHugeNegativeSavedBonusStillLetsFramesEnd) {
    struct Counter : FixedStepper {
        int steps = 0;
        void Step(float) override { ++steps; }
    } counter;
    auto store = std::make_unique<MemoryStore>();
    store->SetFloat("Sm", -1e38f);
    TestEngine t(std::move(store));
    t.engine().SetFixedStepper(&counter);
    TimeManager* tm = nullptr;
    t.Load([&](Scene& s) { tm = &s.CreateObject("TimeManager").AddComponent<TimeManager>(); });
    tm->SlowMotion();
    t.Step(3);
    // Unbounded, a factor near 1e38 would ask for an enormous number of fixed steps; the scale and
    // the steps per frame are both capped, so three frames finish.
    EXPECT_LE(t.time().timeScale(), Time::kMaximumTimeScale);
    EXPECT_LE(counter.steps, 3 * FixedStepClock::kMaxStepsPerFrame);
    // The engine was given a pointer to a local, so it is detached before the test ends.
    t.engine().SetFixedStepper(nullptr);
}
