#include <gtest/gtest.h>

#include <algorithm>
#include <vector>

#include "orbs/CreateCubeParticle.h"
#include "platform/render/SpriteRenderer.h"
#include "support/TestEngine.h"

namespace {

/// Keeps the class-wide bounds of one test away from the next.
struct Bounds {
    Bounds() { Reset(); }
    ~Bounds() { Reset(); }
    static void Reset() {
        CreateCubeParticle::startAmount = 10;
        CreateCubeParticle::AddingAmount = 20;
    }
};

struct Burst {
    TestEngine t;
    GameObject* origin = nullptr;
    int made = 0;
    ObjectTemplate cube = [this](GameObject& o) {
        ++made;
        o.SetName("Cube");
        o.AddComponent<SpriteRenderer>();
    };

    Burst() {
        t.Load([&](Scene& s) {
            origin = &s.CreateObject("Orb");
            origin->transform().SetPosition({1.0f, 2.0f, 0.0f});
        });
    }
    int Fire() {
        const int before = made;
        CreateCubeParticle::CreateCubeP(cube, *origin, {1, 0, 0, 1});
        // Cleared after each burst, so hundreds of bursts keep the scene small.
        for (const auto& o : t.scene().objects())
            if (o->name() == "Cube") t.scene().Destroy(*o);
        t.Step();
        return made - before;
    }
};

}  // namespace

TEST(CreateCubeParticle, TheBurstSizeRunsFromStartAmountToOneBelowAddingAmount) {
    Bounds bounds;
    for (int adding : {20, 40}) {
        CreateCubeParticle::AddingAmount = adding;
        Burst b;
        // Every bound drawn at its highest, then at its lowest: the two ends of the range.
        for (int i = 0; i < adding + 1; ++i) b.t.random().QueueInt(1000);
        EXPECT_EQ(b.Fire(), adding - 1) << adding;
        for (int i = 0; i < adding + 1; ++i) b.t.random().QueueInt(-1000);
        EXPECT_EQ(b.Fire(), 10) << adding;
        // Seeded bursts stay inside the range and spread over it.
        int lo = 1000, hi = 0;
        for (int i = 0; i < 300; ++i) {
            const int n = b.Fire();
            lo = std::min(lo, n);
            hi = std::max(hi, n);
        }
        EXPECT_EQ(lo, 10) << adding;
        EXPECT_LE(hi, adding - 1) << adding;
        EXPECT_GE(hi, 14) << adding;
    }
}

TEST(CreateCubeParticle, AFreshBoundIsDrawnBeforeEveryParticle) {
    Bounds bounds;
    Burst b;
    // 10 is reached at the 11th draw only if that bound is 10 or less.
    for (int v : {19, 19, 19, 19, 19, 19, 19, 19, 19, 19, 12, 13, 12}) b.t.random().QueueInt(v);
    EXPECT_EQ(b.Fire(), 12);
    EXPECT_EQ(b.t.random().pendingInts(), 0u);
}

TEST(CreateCubeParticle, EveryCopyStandsAtTheObjectAndTakesTheColour) {
    Bounds bounds;
    Burst b;
    for (int i = 0; i < 11; ++i) b.t.random().QueueInt(10);
    CreateCubeParticle::CreateCubeP(b.cube, *b.origin, {0.2f, 0.4f, 0.6f, 1.0f});
    int n = 0;
    for (const auto& o : b.t.scene().objects()) {
        if (o->name() != "Cube") continue;
        ++n;
        EXPECT_EQ(o->transform().position(), glm::vec3(1.0f, 2.0f, 0.0f));
        EXPECT_EQ(o->GetComponent<SpriteRenderer>()->color(), glm::vec4(0.2f, 0.4f, 0.6f, 1.0f));
    }
    EXPECT_EQ(n, 10);
}

TEST(CreateCubeParticle, BoundsThatMeetOrCrossGiveExactlyStartAmount) {
    Bounds bounds;
    CreateCubeParticle::AddingAmount = 10;
    Burst b;
    EXPECT_EQ(b.Fire(), 10);
    CreateCubeParticle::AddingAmount = 3;
    EXPECT_EQ(b.Fire(), 10);
}

TEST(CreateCubeParticle, NoTemplateMakesNoBurst) {
    Burst b;
    const size_t before = b.t.scene().objectCount();
    CreateCubeParticle::CreateCubeP(ObjectTemplate(), *b.origin, {1, 1, 1, 1});
    EXPECT_EQ(b.t.scene().objectCount(), before);
}
