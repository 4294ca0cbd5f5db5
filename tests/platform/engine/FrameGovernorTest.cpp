#include <gtest/gtest.h>

#include <vector>

#include "platform/engine/FrameGovernor.h"

namespace {

constexpr int kWindow = FrameGovernor::kWindowFrames;
constexpr int kSettle = FrameGovernor::kSettleFrames;

// Feeds `frames` frames at `rate` frames a second; returns the level changes seen.
int Feed(FrameGovernor& g, double rate, int frames) {
    int changes = 0;
    for (int i = 0; i < frames; ++i) changes += g.Frame(1.0 / rate) ? 1 : 0;
    return changes;
}

// Feeds frames at `rate` until the level changes (true) or `frames` pass (false).
bool UntilChange(FrameGovernor& g, double rate, int frames = 1000) {
    for (int i = 0; i < frames; ++i)
        if (g.Frame(1.0 / rate)) return true;
    return false;
}

// The densities a governor steps through while every window is slow.
std::vector<float> Densities(float device) {
    FrameGovernor g(device);
    std::vector<float> out{g.density()};
    while (UntilChange(g, 20.0)) out.push_back(g.density());
    return out;
}

}  // namespace

TEST(FrameGovernor, StepsDownFromTheDevicesDensityToTheFloorAndNoFurther) {
    struct Case {
        float device;
        std::vector<float> densities;
    };
    const Case cases[] = {
        {3.0f, {3.0f, 3.0f, 2.5f, 2.0f, 1.75f, 1.5f}},
        {2.0f, {2.0f, 2.0f, 1.75f, 1.5f}},
        {1.5f, {1.5f, 1.5f}},
        // A screen below the floor keeps its own density: it only loses the glow's detail.
        {1.0f, {1.0f, 1.0f}},
    };
    for (const Case& c : cases) EXPECT_EQ(Densities(c.device), c.densities) << c.device;

    FrameGovernor g(3.0f);
    EXPECT_FALSE(g.cheapGlow());
    ASSERT_TRUE(UntilChange(g, 20.0));
    EXPECT_TRUE(g.cheapGlow()) << "the glow goes before any pixels do";
    EXPECT_FLOAT_EQ(g.density(), 3.0f);
}

TEST(FrameGovernor, JudgesBySecondsOnASlowDevice) {
    // At 5 frames a second a window of frames would take 9 s; one of a second decides.
    FrameGovernor g(3.0f);
    const int least = FrameGovernor::kMinWindowFrames;
    EXPECT_EQ(Feed(g, 5.0, kSettle + least - 1), 0) << "too few frames to judge";
    EXPECT_EQ(Feed(g, 5.0, 1), 1);
}

TEST(FrameGovernor, KeepsALevelThatHoldsTheTargetAndIgnoresStalls) {
    FrameGovernor g(3.0f);
    EXPECT_EQ(Feed(g, 60.0, 2000), 0);
    EXPECT_EQ(Feed(g, 51.0, 2000), 0) << "just above the target is enough";
    // Loading stalls and a hidden page's gap are no measure of drawing.
    for (int i = 0; i < 200; ++i) {
        EXPECT_FALSE(g.Frame(FrameGovernor::kGapSeconds));
        EXPECT_FALSE(g.Frame(1.0 / 60.0));
    }
    EXPECT_EQ(g.level(), 0u);

    // Slow frames right after a change are the resize's, not the level's.
    FrameGovernor h(3.0f);
    ASSERT_TRUE(UntilChange(h, 30.0));
    Feed(h, 10.0, kSettle);
    EXPECT_EQ(Feed(h, 60.0, kWindow * 4), 0);
    EXPECT_EQ(h.level(), 1u);
}

TEST(FrameGovernor, TriesTheLevelAboveAgainAfterAComfortableWhileButNotForever) {
    FrameGovernor g(3.0f);
    ASSERT_TRUE(UntilChange(g, 40.0));
    ASSERT_EQ(g.level(), 1u);
    // Comfortable at level 1: after enough windows, back up to 0.
    const int windows = FrameGovernor::kWindowsBeforeRaise - 1;
    EXPECT_EQ(Feed(g, 60.0, kSettle + kWindow * windows), 0) << "not before its time";
    EXPECT_EQ(Feed(g, 60.0, kWindow), 1);
    EXPECT_EQ(g.level(), 0u);
    // Level 0 fails a second time: it is not tried again, however long level 1 holds.
    ASSERT_TRUE(UntilChange(g, 40.0));
    ASSERT_EQ(g.level(), 1u);
    EXPECT_EQ(Feed(g, 60.0, kWindow * 40), 0);
    EXPECT_EQ(g.level(), 1u);
    // A window that merely meets the target is no reason to try for more.
    FrameGovernor h(3.0f);
    ASSERT_TRUE(UntilChange(h, 40.0));
    EXPECT_EQ(Feed(h, 53.0, kWindow * 40), 0);
}
