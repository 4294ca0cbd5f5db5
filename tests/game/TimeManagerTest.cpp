/*
 * Checks how slow motion sets the time scale and the physics step together, and how the saved "Sm"
 * bonus changes both. Each test puts the bonus in a store, loads a scene with a single TimeManager
 * on a bare engine, calls SlowMotion directly and reads the engine's clock.
 */
#include <gtest/gtest.h>

#include <memory>
#include <optional>

#include "game/TimeManager.h"
#include "support/TestEngine.h"

// The step follows the factor: physics keeps 50 steps per second of real time at any of them.
TEST(TimeManager, SlowMotionScalesTimeAndShortensTheStepWhichStopKeeps) {
    // The scale is 0.05 minus the bonus, and the step is 0.02 times the scale. A bonus of 0.03
    // gives 0.02 and 0.0004, and -0.45 gives 0.5 and 0.01.
    struct Case {
        std::optional<float> savedBonus;  // "Sm"
        float scale;
        float step;
    };
    for (const Case& c : {Case{std::nullopt, 0.05f, 0.001f}, Case{0.03f, 0.02f, 0.0004f},
                          Case{-0.45f, 0.5f, 0.01f}}) {
        auto store = std::make_unique<MemoryStore>();
        if (c.savedBonus) store->SetFloat("Sm", *c.savedBonus);
        TestEngine t(std::move(store));
        TimeManager* tm = nullptr;
        t.Load([&](Scene& s) { tm = &s.CreateObject("TimeManager").AddComponent<TimeManager>(); });
        tm->SlowMotion();
        EXPECT_FLOAT_EQ(t.time().timeScale(), c.scale) << c.savedBonus.value_or(0.0f);
        EXPECT_FLOAT_EQ(t.time().fixedDeltaTime(), c.step) << c.savedBonus.value_or(0.0f);
        tm->Stop();
        EXPECT_EQ(t.time().timeScale(), 1.0f) << c.savedBonus.value_or(0.0f);
        EXPECT_FLOAT_EQ(t.time().fixedDeltaTime(), c.step) << c.savedBonus.value_or(0.0f);
    }
}

TEST(TimeManager, SavedBonusReducesTheFactorAndAtZeroOrBelowLeavesTimeAlone) {
    // 0.05 brings the factor to zero and 0.1 takes it below. A zero scale would freeze the game,
    // so the normal scale and step stay.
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
    // Declared before the engine so that it outlives it, and detached again at the end.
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
    EXPECT_LE(t.time().timeScale(), Time::kMaximumTimeScale);
    // However much game time a frame covers, the clock may run only a bounded number of steps for
    // it.
    EXPECT_LE(counter.steps, 3 * FixedStepClock::kMaxStepsPerFrame);
    t.engine().SetFixedStepper(nullptr);
}
