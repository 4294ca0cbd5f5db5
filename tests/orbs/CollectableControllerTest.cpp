/*
 * Exercises how a CollectableController hands out points: RegisterPos compares the point asked for
 * with those stored in ObjPos, draws a replacement for a match, and appends the result. The
 * Registry fixture loads a scene with one controller, and queued floats decide what the draws
 * return. Later tests cover the controller's own draw range and which controller becomes the
 * shared instance, before and after a scene reload.
 */
#include <gtest/gtest.h>

#include <vector>

#include "orbs/CollectableController.h"
#include "support/TestEngine.h"

namespace {

struct Registry {
    TestEngine t;
    CollectableController* registry = nullptr;

    explicit Registry(glm::vec2 limits) {
        t.Load([&](Scene& s) {
            registry = &s.CreateObject("Registry").AddComponent<CollectableController>();
            registry->limits = limits;
        });
    }
};

}  // namespace

TEST(CollectableController, ThePointsThatCoincideAreReplacedAndEveryResultIsKept) {
    struct Case {
        const char* what;
        std::vector<glm::vec2> registered;
        glm::vec2 pos;
        bool replaced;
        int draws;  // replacement points drawn (two reals each)
    };
    const Case cases[] = {
        {"a fresh point stands", {{1, 1}, {2, 2}}, {3, 3}, false, 0},
        {"the same point is replaced", {{1, 1}, {2, 2}}, {2, 2}, true, 1},
        {"within 0.00001 counts as the same", {{1, 1}}, {1.000009f, 1}, true, 1},
        {"0.00002 apart is another point", {{1, 1}}, {1.00002f, 1}, false, 0},
        {"two matches draw twice, the last draw stands", {{1, 1}, {5, 5}, {1, 1}}, {1, 1}, true, 2},
    };
    for (const Case& c : cases) {
        // A new engine for each case, so neither stored points nor unused draws carry over. Limits
        // {10, 2} leave room for the queued pairs, which therefore come back unclamped.
        Registry r({10.0f, 2.0f});
        r.registry->ObjPos = c.registered;
        // Each replacement takes x then y; the last pair is the one that must come back.
        for (int i = 0; i < c.draws; ++i) {
            r.t.random().QueueFloat(0.5f + static_cast<float>(i));
            r.t.random().QueueFloat(-3.0f - static_cast<float>(i));
        }
        const glm::vec2 got = r.registry->RegisterPos(c.pos);
        // With two matches the draws are (0.5, -3) and then (1.5, -4). The second match still
        // triggers a draw after the first replacement, so the comparison uses the point asked for,
        // not its replacement.
        const glm::vec2 want = c.replaced ? glm::vec2(0.5f + static_cast<float>(c.draws - 1),
                                                      -3.0f - static_cast<float>(c.draws - 1))
                                          : c.pos;
        EXPECT_EQ(got, want) << c.what;
        EXPECT_EQ(r.t.random().pendingFloats(), 0u) << c.what;
        // One more entry than before: a replacement is appended and leaves the matching stored
        // point in place. The assertion also guards the back() call below.
        ASSERT_EQ(r.registry->ObjPos.size(), c.registered.size() + 1) << c.what;
        EXPECT_EQ(r.registry->ObjPos.back(), got) << c.what;
    }
}

TEST(CollectableController, AReplacementIsNotCheckedAgainAndComesFromTheRegistrysOwnRange) {
    Registry r({10.0f, 2.0f});
    r.registry->ObjPos = {{0, 0}, {2, -60}};
    // Asked for far outside the range, the draws land on its edges: x at -2, y at -60.
    r.t.random().QueueFloat(-100.0f);
    r.t.random().QueueFloat(-100.0f);
    EXPECT_EQ(r.registry->RegisterPos({0, 0}), glm::vec2(-2.0f, -60.0f));
    r.t.random().QueueFloat(100.0f);
    r.t.random().QueueFloat(100.0f);
    EXPECT_EQ(r.registry->Newpos({0, 0}), glm::vec2(2.0f, 10.0f));
    // The replacement (2, -60) equals a registered point, and stays.
    r.t.random().QueueFloat(100.0f);
    r.t.random().QueueFloat(-100.0f);
    EXPECT_EQ(r.registry->RegisterPos({0, 0}), glm::vec2(2.0f, -60.0f));
    // Two starting points plus two RegisterPos results. The Newpos call in between drew a point
    // without storing it.
    EXPECT_EQ(r.registry->ObjPos.size(), 4u);
}

TEST(CollectableController, TheFirstLiveRegistryIsTheInstanceAndAReloadedSceneTakesOver) {
    TestEngine t;
    CollectableController* first = nullptr;
    t.Load([&](Scene& s) {
        first = &s.CreateObject("A").AddComponent<CollectableController>();
        s.CreateObject("B").AddComponent<CollectableController>();
    });
    EXPECT_EQ(CollectableController::instance.get(), first);
    t.engine().scenes().LoadScene(0);
    t.Step();
    ASSERT_NE(first, nullptr);
    // The loader captures `first` by reference, so running it again on reload points `first` at
    // the new scene's controller, whose list starts empty.
    EXPECT_EQ(CollectableController::instance.get(), first);
    EXPECT_TRUE(first->ObjPos.empty());
}
