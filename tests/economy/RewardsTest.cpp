/*
 * Checks the reward drawn as a scene starts: which draws pay, and that an amount already in the
 * store is left alone.
 */
#include <gtest/gtest.h>

#include "economy/Rewards.h"
#include "support/TestEngine.h"

namespace {
/// Loads a scene holding only the reward draw, with the given first draw, and runs a frame.
float DrawWith(int k, std::unique_ptr<MemoryStore> store = nullptr) {
    TestEngine t(std::move(store));
    // Queued before the scene loads, so the draw made during start-up takes it.
    t.random().QueueInt(k);
    t.Load([](Scene& s) { s.CreateObject("Rewards").AddComponent<Rewards>(); });
    t.Step();
    EXPECT_TRUE(t.store().HasKey("Reward"));
    return t.store().GetFloat("Reward");
}
}  // namespace

TEST(Rewards, DrawPicksOneOfFourAmountsOrZero) {
    struct Case {
        int k;
        float reward;
    };
    for (Case c : {Case{5, 10}, Case{10, 40}, Case{12, 50}, Case{15, 100}, Case{0, 0}, Case{19, 0},
                   Case{11, 0}})
        EXPECT_EQ(DrawWith(c.k), c.reward) << "k = " << c.k;
}

TEST(Rewards, KeepsAPendingRewardIncludingZero) {
    for (float pending : {40.0f, 0.0f}) {
        auto store = std::make_unique<MemoryStore>();
        store->SetFloat("Reward", pending);
        // A fresh draw of 15 would give 100, so reading 40 or 0 back shows that nothing replaced
        // the stored amount.
        EXPECT_EQ(DrawWith(15, std::move(store)), pending);
    }
}
