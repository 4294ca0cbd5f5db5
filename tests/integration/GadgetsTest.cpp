// The gadgets a save owns switch their content on in the whole scene, and nothing else.
#include <gtest/gtest.h>

#include "ball/Combo.h"
#include "hazards/TeleportManager.h"
#include "orbs/CollectableSpawnManager.h"
#include "platform/storage/MemoryStore.h"
#include "support/GameSession.h"

namespace {

// Counts objects by exact name, leaving out destroyed ones and those switched off themselves or
// through a parent, so content that exists but is inactive gives 0.
int Count(const Scene& s, std::string_view name) {
    int n = 0;
    for (const auto& o : s.objects())
        if (o->name() == name && !o->destroyed() && o->activeInHierarchy()) ++n;
    return n;
}

struct Shown {
    bool combo;
    int extraOrbs;
    int launchers;
    int pads;
    bool teleportManager;
};

// Starts a session that owns the given gadgets and reports what is on. The result holds plain
// values, because the session and its scene end with this function.
Shown Field(std::initializer_list<const char*> owned) {
    auto store = std::make_unique<MemoryStore>();
    // A gadget is owned when its name is stored under itself.
    for (const char* g : owned) store->SetString(g, g);
    GameSession g(std::move(store), 1, GameSession::EmptyField());
    g.Step(12);  // past the pads' registration
    const Scene& s = g.t.scene();
    const GameObject* manager = s.Find("TeleportManager");
    // The spawner's first layout asks for the extra orbs (the field holds what fits of them).
    const int extra = g.t.store().GetInt("MoreOrbs");
    // extraOrbs is the number asked for in the save, not a count of orbs in the field; this check
    // ties the spawner's own number to it.
    EXPECT_EQ(CollectableSpawnManager::OrbSpawner()->numCopies, extra);
    // The manager counts as on only if it was found and is itself active.
    return {s.Find("Ball")->GetComponent<Combo>()->enabled(), extra, Count(s, "NebulaLauncher"),
            Count(s, "TeleportPad"), manager && manager->activeSelf()};
}

}  // namespace

TEST(Gadgets, EachOwnedGadgetSwitchesItsContentOnAndNoneSwitchesNothing) {
    const HazardLayout& h = GameSession::SharedContent().hazards;
    // Launcher and pad numbers come from the content, so the table follows a change of layout,
    // whereas the 200 extra orbs are fixed in the table.
    const int launchers = h.nebulaLaunchers.numCopies;
    const int pads = h.teleportPads.numCopies;
    struct Case {
        std::initializer_list<const char*> owned;
        Shown expected;
    };
    // Each gadget is tried alone with the other columns at their off values, which catches one
    // gadget switching on another's content; the last row checks that all four work together.
    const Case cases[] = {
        {{}, {false, 0, 0, 0, false}},
        {{"Combo++"}, {true, 0, 0, 0, false}},
        {{"More Orbs???"}, {false, 200, 0, 0, false}},
        {{"Nebula???"}, {false, 0, launchers, 0, false}},
        {{"Teleportation???"}, {false, 0, 0, pads, true}},
        {{"Combo++", "Nebula???", "Teleportation???", "More Orbs???"},
         {true, 200, launchers, pads, true}},
    };
    for (const Case& c : cases) {
        const Shown s = Field(c.owned);
        const std::string owned = std::to_string(c.owned.size()) + " owned";
        EXPECT_EQ(s.combo, c.expected.combo) << owned;
        EXPECT_EQ(s.extraOrbs, c.expected.extraOrbs) << owned;
        EXPECT_EQ(s.launchers, c.expected.launchers) << owned;
        EXPECT_EQ(s.pads, c.expected.pads) << owned;
        EXPECT_EQ(s.teleportManager, c.expected.teleportManager) << owned;
    }
}

TEST(Gadgets, TheTeleportPadsOfTheSceneRegisterWithItsManager) {
    auto store = std::make_unique<MemoryStore>();
    store->SetString("Teleportation???", "Teleportation???");
    GameSession g(std::move(store), 1, GameSession::EmptyField());
    g.Step(12);
    ASSERT_TRUE(TeleportManager::instance);
    // The sizes match only if every pad has registered once: a missing pad or a double
    // registration changes the count.
    EXPECT_EQ(static_cast<int>(TeleportManager::instance->Teleportobjects.size()),
              GameSession::SharedContent().hazards.teleportPads.numCopies);
}
