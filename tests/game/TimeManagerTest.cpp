#include <gtest/gtest.h>

#include "game/TimeManager.h"
#include "support/TestEngine.h"

TEST(TimeManager, SlowMotionScalesTimeAndShortensTheStepWhichStopKeeps) {
    TestEngine t;
    TimeManager* tm = nullptr;
    t.Load([&](Scene& s) { tm = &s.CreateObject("TimeManager").AddComponent<TimeManager>(); });
    tm->SlowMotion();
    EXPECT_FLOAT_EQ(t.time().timeScale(), 0.05f);
    EXPECT_FLOAT_EQ(t.time().fixedDeltaTime(), 0.001f);
    tm->Stop();
    EXPECT_EQ(t.time().timeScale(), 1.0f);
    EXPECT_FLOAT_EQ(t.time().fixedDeltaTime(), 0.001f);
}

TEST(TimeManager, SavedBonusReducesTheFactorAndAtZeroOrBelowLeavesTimeAlone) {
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
