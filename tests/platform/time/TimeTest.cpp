/*
 * Checks how frame time is capped, scaled and cut into fixed steps. Time is driven directly or
 * through a TestEngine, whose log counts the refused and limited calls. FixedStepClock is given a
 * null stepper, so its returned step count is what gets judged. The last test joins the two, with
 * the engine feeding scaled time to a real stepper.
 */
#include <gtest/gtest.h>

#include "platform/time/FixedStepClock.h"
#include "platform/time/Time.h"
#include "support/TestEngine.h"

TEST(Time, FrameTimeIsCappedAndScaled) {
    Time time;
    time.SetTimeScale(0.05f);
    time.Advance(2.0f);
    EXPECT_FLOAT_EQ(time.unscaledDeltaTime(), Time::kMaximumDeltaTime);
    EXPECT_FLOAT_EQ(time.deltaTime(), Time::kMaximumDeltaTime * 0.05f);
    // A negative advance gives a zero delta but still counts as a frame, hence the count of 2.
    time.Advance(-1.0f);
    EXPECT_EQ(time.deltaTime(), 0.0f);
    EXPECT_EQ(time.frameCount(), 2u);
}

TEST(Time, RefusesBadScalesAndSteps) {
    TestEngine t;
    t.time().SetTimeScale(-1.0f);
    t.time().SetTimeScale(NAN);
    t.time().SetFixedDeltaTime(0.0f);
    // A refused call leaves the earlier value in place, here the starting scale and step.
    EXPECT_EQ(t.time().timeScale(), 1.0f);
    EXPECT_EQ(t.time().fixedDeltaTime(), 0.02f);
    EXPECT_EQ(t.log().Count("refused"), 3);
}

TEST(Time, AScaleBeyondTheFastestIsTakenAsTheFastest) {
    TestEngine t;
    for (float scale : {1e38f, 3.4e38f}) {
        t.time().SetTimeScale(scale);
        EXPECT_EQ(t.time().timeScale(), Time::kMaximumTimeScale) << scale;
    }
    EXPECT_EQ(t.log().Count("taken as"), 2);
}

// A frame always ends: time no frame can step through is dropped, not carried to the next.
TEST(Time, AFrameTakesAtMostTheBoundOfStepsAndDropsTheRest) {
    for (const float delta : {1.7e36f, 5.0f, 1e30f}) {
        FixedStepClock clock;
        EXPECT_EQ(clock.Advance(delta, 0.001f, nullptr), FixedStepClock::kMaxStepsPerFrame);
        EXPECT_LT(clock.accumulated(), 0.001) << delta;
        // The left-over is under 0.001 s, so adding 1/60 s gives at most about 0.0177 s, short of
        // one 0.02 s step.
        EXPECT_EQ(clock.Advance(1.0f / 60.0f, 0.02f, nullptr), 0) << delta;
    }
}

TEST(Time, FixedStepsPerFrame) {
    // Steps over one second of 1/60 s frames.
    struct Case {
        float timeScale;
        float step;
        int expected;
    };
    for (Case c : {Case{1.0f, 0.001f, 1000}, Case{0.05f, 0.001f, 50}, Case{1.0f, 0.02f, 50}}) {
        FixedStepClock clock;
        int steps = 0, minPerFrame = 1 << 30, maxPerFrame = 0;
        for (int i = 0; i < 60; ++i) {
            int n = clock.Advance(c.timeScale / 60.0f, c.step, nullptr);
            steps += n;
            minPerFrame = std::min(minPerFrame, n);
            maxPerFrame = std::max(maxPerFrame, n);
        }
        EXPECT_NEAR(steps, c.expected, 1) << c.timeScale << " " << c.step;
        // One frame holds 16.67 steps; the carried fraction makes some frames take 17.
        if (c.timeScale == 1.0f && c.step == 0.001f) {
            EXPECT_EQ(minPerFrame, 16);
            EXPECT_EQ(maxPerFrame, 17);
        }
    }
}

TEST(Time, EngineStepsTheStepperFromScaledTime) {
    struct Counter : FixedStepper {
        int steps = 0;
        void Step(float) override { ++steps; }
    } counter;
    TestEngine t;
    t.engine().SetFixedStepper(&counter);
    t.time().SetFixedDeltaTime(0.001f);
    t.time().SetTimeScale(0.05f);
    t.Step(60);
    EXPECT_NEAR(counter.steps, 50, 1);
    t.engine().SetFixedStepper(nullptr);
}
