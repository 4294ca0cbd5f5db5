/*
 * Checks the ranges and repeatability of the random sources, and the line limit of DebugLog.
 * ScriptedRandom hands out queued values first and then generates its own.
 */
#include <gtest/gtest.h>

#include "platform/device/DebugLog.h"
#include "platform/device/Random.h"

TEST(Random, IntegersAreHalfOpenAndRealsClosed) {
    SeededRandom r(42);
    int lo = 100, hi = -100;
    for (int i = 0; i < 20000; ++i) {
        int v = r.Range(10, 20);
        lo = std::min(lo, v);
        hi = std::max(hi, v);
        float f = r.Range(-1.5f, 2.5f);
        ASSERT_GE(f, -1.5f);
        ASSERT_LE(f, 2.5f);
    }
    // With 20000 draws over ten values, both ends are practically certain to turn up.
    EXPECT_EQ(lo, 10);
    EXPECT_EQ(hi, 19);
    // An empty or reversed integer range gives its first bound.
    EXPECT_EQ(r.Range(5, 5), 5);
    EXPECT_EQ(r.Range(7, 3), 7);
    EXPECT_EQ(r.Range(1.0f, 1.0f), 1.0f);
}

TEST(Random, SameSeedSameSequenceOtherSeedOtherSequence) {
    SeededRandom a(7), b(7), c(8);
    int same = 0, differ = 0;
    for (int i = 0; i < 100; ++i) {
        int va = a.Range(0, 1000);
        same += va == b.Range(0, 1000);
        differ += va != c.Range(0, 1000);
    }
    EXPECT_EQ(same, 100);
    // Two seeds may still agree by chance, about once in 1000 draws.
    EXPECT_GT(differ, 90);
}

TEST(Random, ScriptedValuesComeFirstAndAreClampedIntoRange) {
    ScriptedRandom r(3);
    r.QueueInt(4);
    r.QueueInt(99);
    r.QueueFloat(0.25f);
    EXPECT_EQ(r.Range(0, 10), 4);
    // The queued 99 becomes 9, as the upper bound is exclusive.
    EXPECT_EQ(r.Range(0, 10), 9);
    EXPECT_EQ(r.Range(0.0f, 1.0f), 0.25f);
    int v = r.Range(0, 10);
    EXPECT_GE(v, 0);
    EXPECT_LT(v, 10);
}

TEST(DebugLog, KeepsLinesAndDropsTheOldest) {
    DebugLog log;
    for (size_t i = 0; i < DebugLog::kMaxLines + 5; ++i) log.Log("line " + std::to_string(i));
    EXPECT_EQ(log.lines().size(), DebugLog::kMaxLines);
    EXPECT_EQ(log.lines().front(), "line 5");
    EXPECT_TRUE(log.Contains("line 2004"));
    EXPECT_EQ(log.Count("line 1"), 1110);  // "line 1" itself was dropped
}
