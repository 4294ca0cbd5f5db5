/*
 * Runs spawners through whole frames and checks where their copies land. The layout happens in a
 * Step after loading: points are drawn from the spawner's range, redrawn while they fall in a
 * keep-out area, and registered with the one CollectableController. GoalPositions grows over all
 * batches while allCopies holds the latest one, and the spawner itself ends on its last point.
 * Queued numbers fix the draws where a test needs exact points or batch sizes.
 */
#include <gtest/gtest.h>

#include <vector>

#include "orbs/CollectableController.h"
#include "orbs/CollectableSpawnManager.h"
#include "platform/storage/MemoryStore.h"
#include "support/TestEngine.h"

namespace {

// The name is the mark CopiesInScene counts by, so a template without it would go unnoticed there.
void Copy(GameObject& o) { o.SetName("Copy"); }

/// A registry and two spawners: the orb spawner and a gadget spawner, as the game has them.
struct Field {
    TestEngine t;
    CollectableController* registry = nullptr;
    CollectableSpawnManager* orbs = nullptr;
    CollectableSpawnManager* gadgets = nullptr;

    // Construction lays nothing out. Tests can still move or disable a spawner before the first
    // Step, which does the layout.
    explicit Field(std::unique_ptr<KeyValueStore> store = nullptr, int orbCopies = 20,
                   int gadgetCopies = 4)
        : t(std::move(store)) {
        // The counts are captured by value because the loader can run again after this constructor
        // has returned, when its parameters no longer exist.
        t.Load([&, orbCopies, gadgetCopies](Scene& s) {
            registry = &s.CreateObject("Registry").AddComponent<CollectableController>();
            orbs = &s.CreateObject("OrbSpawner").AddComponent<CollectableSpawnManager>();
            orbs->iscollectable = true;
            orbs->numCopies = orbCopies;
            orbs->limits = {10.0f, 2.0f};
            orbs->Template = &Copy;
            // The flag iscollectable stays at its default here; that alone makes this a gadget
            // spawner, which MoreOrbs, Respawn and OrbSpawner pass over.
            gadgets = &s.CreateObject("GadgetSpawner").AddComponent<CollectableSpawnManager>();
            gadgets->numCopies = gadgetCopies;
            gadgets->Template = &Copy;
        });
    }

    // Counts over both spawners and all batches still in the scene, unlike allCopies, which covers
    // one spawner's latest batch.
    int CopiesInScene() {
        int n = 0;
        for (const auto& o : t.scene().objects())
            if (o->name() == "Copy") ++n;
        return n;
    }
};

// The value has to be in the store before the engine starts, since the first layout already adds
// it to the orb count.
std::unique_ptr<KeyValueStore> MoreOrbs(int n) {
    auto store = std::make_unique<MemoryStore>();
    store->SetInt("MoreOrbs", n);
    return store;
}

}  // namespace

TEST(CollectableSpawnManager, TheFirstLayoutPlacesEachCopyAtItsRegisteredPointWithinTheLimits) {
    Field f;
    f.t.Step();
    ASSERT_EQ(f.orbs->allCopies.size(), 20u);
    ASSERT_EQ(f.orbs->GoalPositions.size(), 20u);
    for (size_t i = 0; i < 20; ++i) {
        GameObject* copy = f.orbs->allCopies[i].get();
        ASSERT_NE(copy, nullptr);
        const glm::vec2 p = f.orbs->GoalPositions[i];
        EXPECT_EQ(glm::vec2(copy->transform().position()), p);
        // x from the second limit, y from the fixed -50 up to the first.
        EXPECT_GE(p.x, -2.0f);
        EXPECT_LE(p.x, 2.0f);
        EXPECT_GE(p.y, -50.0f);
        EXPECT_LE(p.y, 10.0f);
    }
    EXPECT_EQ(f.orbs->goalpos, glm::vec2(f.orbs->transform().position()));
    // 20 orbs plus 4 gadgets.
    EXPECT_EQ(f.registry->ObjPos.size(), 24u) << "both spawners register through the one registry";
}

TEST(CollectableSpawnManager, TheDrawRangesAreTheSecondLimitForXAndMinusFiftyToTheFirstForY) {
    TestEngine t;
    CollectableSpawnManager* spawner = nullptr;
    t.Load([&](Scene& s) {
        s.CreateObject("Registry").AddComponent<CollectableController>();
        spawner = &s.CreateObject("Spawner").AddComponent<CollectableSpawnManager>();
        spawner->numCopies = 2;
        spawner->limits = {10.0f, 2.0f};
        spawner->Template = &Copy;
    });
    // Draws outside the range land on its edges, so the edges show.
    for (float v : {-100.0f, -100.0f, 100.0f, 100.0f}) t.random().QueueFloat(v);
    // Two floats make a point, x first: (-100, -100) is clamped to (-2, -50) and (100, 100) to (2,
    // 10). The floor of -50 is the spawner's own; the registry's replacements reach down to -60.
    t.Step();
    ASSERT_EQ(spawner->GoalPositions.size(), 2u);
    EXPECT_EQ(spawner->GoalPositions[0], glm::vec2(-2.0f, -50.0f));
    EXPECT_EQ(spawner->GoalPositions[1], glm::vec2(2.0f, 10.0f));
    EXPECT_EQ(spawner->goalpos, glm::vec2(2.0f, 10.0f)) << "the spawner stands on its last draw";
}

TEST(CollectableSpawnManager, MoreOrbsAddsToTheOrbSpawnerOnly) {
    Field f(MoreOrbs(200));
    f.t.Step();
    // The stored 200 comes on top of the spawner's own 20.
    EXPECT_EQ(f.orbs->allCopies.size(), 220u);
    EXPECT_EQ(f.gadgets->allCopies.size(), 4u);
    EXPECT_EQ(f.CopiesInScene(), 224);
}

TEST(CollectableSpawnManager, NoCopiesSpawnsNothingAndLeavesTheSpawnerWhereItStands) {
    Field f(nullptr, 0, 0);
    // Moved before the layout, so goalpos can match only if it is taken from the transform when
    // there is no draw to supply it.
    f.orbs->transform().SetPosition({3.0f, 4.0f, 0.0f});
    f.t.Step();
    EXPECT_TRUE(f.orbs->allCopies.empty());
    EXPECT_EQ(f.orbs->goalpos, glm::vec2(3.0f, 4.0f));
    EXPECT_EQ(f.CopiesInScene(), 0);
}

TEST(CollectableSpawnManager, RespawnAddsTenToFortyNineAndKeepsTheEarlierCopies) {
    Field f;
    f.t.Step();
    f.t.random().QueueInt(30);
    f.orbs->Respawn();
    f.t.Step();
    EXPECT_EQ(f.orbs->allCopies.size(), 30u) << "the latest layout only";
    // 20 points of the first layout plus 30 new ones. The registry likewise goes from 24 to 54,
    // and the scene holds 54 copies because the earlier ones stay.
    EXPECT_EQ(f.orbs->GoalPositions.size(), 50u);
    EXPECT_EQ(f.registry->ObjPos.size(), 54u);
    EXPECT_EQ(f.CopiesInScene(), 54);
    // allCopies starts over with each batch while GoalPositions keeps growing, so copy i of this
    // batch belongs to entry 20 + i.
    for (size_t i = 0; i < 30; ++i)
        EXPECT_EQ(glm::vec2(f.orbs->allCopies[i]->transform().position()),
                  f.orbs->GoalPositions[20 + i]);

    // The batch is drawn from [10, 50), whatever the spawner's own count.
    for (int asked : {-5, 1000}) {
        f.t.random().QueueInt(asked);
        f.orbs->Respawn();
    }
    // -5 is raised to 10 and 1000 lowered to 49, giving 109 in total. No Step comes in between:
    // Respawn adds its points at once.
    EXPECT_EQ(f.orbs->GoalPositions.size(), 50u + 10u + 49u);
}

TEST(CollectableSpawnManager, RespawnOnAGadgetSpawnerDrawsAndChangesNothing) {
    Field f;
    f.t.Step();
    const size_t registered = f.registry->ObjPos.size();
    // Serves as a marker: if Respawn drew a batch size before checking the flag, this number would
    // be used up.
    f.t.random().QueueInt(30);
    f.gadgets->Respawn();
    EXPECT_EQ(f.t.random().pendingInts(), 1u) << "no draw";
    EXPECT_EQ(f.gadgets->allCopies.size(), 4u);
    EXPECT_EQ(f.registry->ObjPos.size(), registered);
}

TEST(CollectableSpawnManager, TheOrbSpawnerIsTheEnabledOneWithTheFlag) {
    Field f;
    // Found before any Step, so a spawner counts without having laid out its copies.
    EXPECT_EQ(CollectableSpawnManager::OrbSpawner(), f.orbs);
    f.orbs->SetEnabled(false);
    EXPECT_EQ(CollectableSpawnManager::OrbSpawner(), nullptr)
        << "the gadget spawner is no orb spawner";
    f.orbs->SetEnabled(true);
    f.t.scene().Destroy(f.orbs->gameObject());
    f.t.Step();
    EXPECT_EQ(CollectableSpawnManager::OrbSpawner(), nullptr);
}

TEST(CollectableSpawnManager, ADisabledGadgetSpawnerLaysOutWhenFirstEnabled) {
    Field f;
    f.gadgets->SetEnabled(false);
    f.t.Step(3);
    EXPECT_TRUE(f.gadgets->allCopies.empty());
    f.gadgets->SetEnabled(true);
    f.t.Step();
    EXPECT_EQ(f.gadgets->allCopies.size(), 4u);
    // Switching off and on again must not repeat the layout: 20 orbs and 4 gadgets make 24, and a
    // second gadget layout would make 28.
    f.gadgets->SetEnabled(false);
    f.gadgets->SetEnabled(true);
    f.t.Step();
    EXPECT_EQ(f.CopiesInScene(), 24) << "once only";
}

TEST(CollectableSpawnManager, APointInAKeepOutAreaIsDrawnAgainAndAfterTheLastTryTheDrawStands) {
    struct Case {
        const char* what;
        int refused;  // draws in the area before a clear one
        glm::vec2 expected;
    };
    // About 1.63 from the first centre and 0.5 from the second, with both radii 1. A check that
    // stopped at the first area would let this point through.
    const glm::vec2 inside{0.3f, 1.6f};  // in the second area only
    const glm::vec2 outside{1.5f, -3.0f};
    // Read from the class, so the last two cases stay on either side of the limit if it changes.
    const int tries = CollectableSpawnManager::kLayoutTries;
    for (const Case& c : {Case{"clear at once", 0, outside}, Case{"clear at the third", 2, outside},
                          Case{"clear at the last try", tries - 1, outside},
                          Case{"never clear: the last draw stands", tries, inside}}) {
        TestEngine t;
        CollectableSpawnManager* spawner = nullptr;
        t.Load([&](Scene& s) {
            s.CreateObject("Registry").AddComponent<CollectableController>();
            spawner = &s.CreateObject("Spawner").AddComponent<CollectableSpawnManager>();
            spawner->numCopies = 1;
            spawner->limits = {10.0f, 2.0f};
            spawner->Template = &Copy;
            spawner->keepOut = {{.centre = {0.0f, 0.0f}, .radius = 1.0f},
                                {.centre = {0.0f, 2.0f}, .radius = 1.0f}};
        });
        for (int i = 0; i < c.refused; ++i) {
            t.random().QueueFloat(inside.x);
            t.random().QueueFloat(inside.y);
        }
        // When the area is never cleared, the refused pairs use up all the tries and this pair
        // stays queued. Ending on `outside` would then mean one try too many.
        t.random().QueueFloat(outside.x);
        t.random().QueueFloat(outside.y);
        t.Step();
        ASSERT_EQ(spawner->GoalPositions.size(), 1u) << c.what;
        EXPECT_EQ(spawner->GoalPositions[0], c.expected) << c.what;
        EXPECT_EQ(spawner->goalpos, c.expected) << c.what << ": the spawner stands on the point";
    }
}
