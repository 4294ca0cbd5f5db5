/*
 * Checks that one component survives scene reloads while the copies built by each new scene give
 * way. Every Awake tries to claim a static reference, and setUps counts the claims that succeeded.
 * The claim is free again once the survivor is destroyed.
 */
#include <gtest/gtest.h>

#include "platform/scene/SurvivorSingleton.h"
#include "support/TestEngine.h"

namespace {

struct Keeper : Component {
    static Ref<Keeper> instance;
    static int setUps;
    void Awake() override {
        // A failed claim has to end Awake, since whatever follows is meant for the one survivor.
        if (!SurvivorSingleton::Claim(instance, *this)) return;
        ++setUps;
    }
};
Ref<Keeper> Keeper::instance;
int Keeper::setUps = 0;

}  // namespace

TEST(SurvivorSingleton, TheFirstInstanceOutlivesReloadsAndLaterCopiesRemoveThemselves) {
    Keeper::instance.reset();
    Keeper::setUps = 0;
    TestEngine t;
    t.Load([](Scene& s) { s.CreateObject("Keeper").AddComponent<Keeper>(); });
    Keeper* first = Keeper::instance.get();
    ASSERT_NE(first, nullptr);
    const ObjectId firstId = first->id();

    for (int reload = 0; reload < 2; ++reload) {
        t.engine().scenes().LoadScene(0);
        t.Step(2);
        EXPECT_EQ(Keeper::instance.get(), first);
        std::vector<Keeper*> all;
        t.scene().FindObjectsOfType(all, true);
        EXPECT_EQ(all.size(), 1u) << "reload " << reload;
    }
    EXPECT_EQ(Keeper::setUps, 1) << "a copy that lost the claim must not set itself up";

    // Once the survivor is gone, the next scene's copy takes over.
    t.scene().Destroy(first->gameObject());
    t.engine().scenes().LoadScene(0);
    t.Step(2);
    ASSERT_NE(Keeper::instance.get(), nullptr);
    // Ids are compared rather than addresses, because the new component could be given the freed
    // memory of the old one.
    EXPECT_NE(Keeper::instance->id(), firstId);
    EXPECT_EQ(Keeper::setUps, 2);
    Keeper::instance.reset();
}
