/*
 * Drives the local ad client by hand through Tick, with no real time passing. A placement becomes
 * ready a set delay after Initialize, Show makes the client busy, and the result reaches the
 * callback from a later Tick. The tests step just short of each moment and then just past it,
 * which fixes both the timing and the number of results.
 */
#include <gtest/gtest.h>

#include <vector>

#include "platform/services/LocalAdClient.h"

namespace {

/// Ticks in frames of 1/60 s until `seconds` have passed.
void Pass(LocalAdClient& c, float seconds) {
    // Adding 1/60 repeatedly leaves a rounding error, and the small margin keeps it from causing
    // an extra tick: one second is 60 ticks.
    for (float t = 0.0f; t < seconds - 1e-4f; t += 1.0f / 60.0f) c.Tick(1.0f / 60.0f);
}

}  // namespace

TEST(LocalAdClient, APlacementIsReadyTheDelayAfterStartAndAgainTheDelayAfterEachShow) {
    LocalAdClient c(LocalAdClientDef{.readyDelay = 2.0f, .showSeconds = 1.0f});
    EXPECT_FALSE(c.IsReady("video")) << "not started";
    // Time before Initialize must not count. If it did, the video would be ready during the 1.9 s
    // wait below.
    Pass(c, 1.0f);
    c.Initialize("1234567", true);
    c.Initialize("1234567", true);
    EXPECT_EQ(c.initializeCount(), 2);
    Pass(c, 1.9f);
    EXPECT_FALSE(c.IsReady("video")) << "the delay counts from the start";
    // 1.9 + 0.15 = 2.05 s, just past the delay of 2 s.
    Pass(c, 0.15f);
    EXPECT_TRUE(c.IsReady("video"));
    EXPECT_TRUE(c.IsReady("banner"));
    c.Show("video", {});
    EXPECT_FALSE(c.IsReady("banner")) << "nothing else shows over a show";
    Pass(c, 1.05f);
    EXPECT_FALSE(c.isShowing());
    EXPECT_FALSE(c.IsReady("video")) << "the next one loads first";
    // Each placement loads on its own: the finished video starts its delay again, while the banner
    // stays ready.
    EXPECT_TRUE(c.IsReady("banner"));
    Pass(c, 2.05f);
    EXPECT_TRUE(c.IsReady("video"));

    // neverReady wins even over a delay of zero.
    LocalAdClient never(LocalAdClientDef{.readyDelay = 0.0f, .neverReady = true});
    never.Initialize("1234567", true);
    Pass(never, 5.0f);
    EXPECT_FALSE(never.IsReady("video"));
}

TEST(LocalAdClient, EveryShowReportsOnceFromTickNeverFromInsideShow) {
    struct Case {
        const char* name;
        LocalAdClientDef def;
        // Whether Skip is called straight after Show; it ends the show early only for a placement
        // listed as skippable.
        bool skip;
        bool ready;
        ShowResult result;
        float after;  // seconds until the result
    };
    const Case cases[] = {
        {"watched to the end",
         {.readyDelay = 0, .showSeconds = 2},
         false,
         true,
         ShowResult::Finished,
         2.0f},
        {"skipped",
         {.readyDelay = 0, .showSeconds = 2, .skippable = {"video"}},
         true,
         true,
         ShowResult::Skipped,
         1.0f / 60.0f},
        {"a skip where none is offered",
         {.readyDelay = 0, .showSeconds = 2},
         true,
         true,
         ShowResult::Finished,
         2.0f},
        {"a failing network",
         {.readyDelay = 0, .showSeconds = 2, .failShows = true},
         false,
         true,
         ShowResult::Failed,
         1.0f / 60.0f},
        {"not ready yet",
         {.readyDelay = 9, .showSeconds = 2},
         false,
         false,
         ShowResult::Failed,
         1.0f / 60.0f},
    };
    for (const Case& c : cases) {
        LocalAdClient client(c.def);
        client.Initialize("1234567", true);
        std::vector<ShowResult> results;
        client.Show("video", {.resultCallback = [&](ShowResult r) { results.push_back(r); }});
        EXPECT_TRUE(results.empty()) << c.name;
        if (c.skip) client.Skip();
        // Stops one tick short of the result: 119 ticks for 2 s, none for 1/60 s. The two ticks
        // further down then pass the moment with one to spare.
        Pass(client, c.after - 1.0f / 60.0f);
        // The short cases have not ticked yet, so the check made right after Show already covers
        // them.
        if (c.after > 0.5f) {
            EXPECT_TRUE(results.empty()) << c.name << ": too early";
        }
        Pass(client, 2.0f / 60.0f);
        ASSERT_EQ(results.size(), 1u) << c.name;
        EXPECT_EQ(results[0], c.result) << c.name;
        // Longer than a whole show, so a result reported again would turn up here.
        Pass(client, 3.0f);
        EXPECT_EQ(results.size(), 1u) << c.name << ": once";
        EXPECT_FALSE(client.isShowing()) << c.name;
    }
}
