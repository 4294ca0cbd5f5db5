/*
 * Checks how an orb takes its colour, what a hit by the ball pays, and what removes or hides it.
 * An OrbTest builds a scene with orbs at given points; the tests queue integers in the engine's
 * random source where the outcome depends on them, step the engine and look at the objects left.
 * Queued draws are used in order, and an orb takes its colour draw in its first step, so tests of
 * the burst or the money let that step pass before they queue anything. In a hit, the particle
 * bounds are drawn first and the money last.
 */
#include <gtest/gtest.h>

#include <vector>

#include "game/GameManager.h"
#include "orbs/collectable.h"
#include "platform/physics/BoxCollider2D.h"
#include "platform/render/ParticleEffect.h"
#include "platform/render/SpriteRenderer.h"
#include "platform/storage/MemoryStore.h"
#include "scene/OrbField.h"
#include "support/GameSession.h"
#include "support/OrbScene.h"

namespace {

const Content& content() { return GameSession::SharedContent(); }

/// Orbs from the game's template at `orbs`, the main camera, a bare ball far away and,
/// when asked, a game manager to collect the money.
struct OrbTest {
    TestEngine t;
    std::vector<GameObject*> orbs;
    GameObject* ball = nullptr;
    GameManager* gm = nullptr;

    explicit OrbTest(std::vector<glm::vec2> at, bool withGameManager = true,
                     std::unique_ptr<KeyValueStore> store = nullptr)
        : t(std::move(store)) {
        // The scene is loaded in the constructor's body, when the members the builder fills
        // already exist. Loaded while t is being initialised, it would have its pointers
        // overwritten by the null defaults of the members declared after t.
        t.Load([&, at, withGameManager](Scene& s) {
            if (withGameManager) gm = &s.CreateObject("GameManager").AddComponent<GameManager>();
            orbscene::MainCamera(s);
            ball = &orbscene::Ball(s, {0.0f, -4.0f});
            const ObjectTemplate orb = OrbField::Orb(content());
            for (glm::vec2 p : at) orbs.push_back(&s.Instantiate(orb, {p, 0.0f}));
        });
    }

    collectable& Orb(size_t i) { return *orbs[i]->GetComponent<collectable>(); }
    /// Puts the ball on orb `i`; the contact begins in the next frame's first step.
    void HitWithBall(size_t i) { ball->transform().SetPosition(orbs[i]->transform().position()); }
    int Particles() {
        int n = 0;
        for (const auto& o : t.scene().objects())
            if (o->name() == "XpParticle" && !o->destroyed()) ++n;
        return n;
    }
};

}  // namespace

TEST(collectable, EachOfTheFiveDrawsGivesItsColourAndWhiteKeepsTheEffectsOwn) {
    OrbTest o({{-2, 0}, {-1, 0}, {0, 0}, {1, 0}, {2, 0}}, false);
    // Grey is not one of the five colours, so an effect left alone (k = 5) can be told from one
    // painted white.
    const glm::vec4 templateColour{0.5f, 0.5f, 0.5f, 1.0f};
    for (GameObject* orb : o.orbs)
        orb->GetComponentInChildren<ParticleEffect>()->SetStartColor(templateColour);
    // Orbs draw in the order they were placed, so orb i gets k = i + 1. The draws must be queued
    // before the first step, which uses them.
    for (int k = 1; k <= 5; ++k) o.t.random().QueueInt(k);
    o.t.Step();
    const glm::vec4 want[] = {
        {1, 0, 0, 1}, {0, 1, 0, 1}, {1, 0.92156863f, 0.015686275f, 1}, {1, 0, 1, 1}, {1, 1, 1, 1}};
    for (size_t i = 0; i < 5; ++i) {
        const glm::vec4 sprite = o.orbs[i]->GetComponent<SpriteRenderer>()->color();
        const glm::vec4 effect = o.orbs[i]->GetComponentInChildren<ParticleEffect>()->startColor();
        for (int c = 0; c < 4; ++c) EXPECT_FLOAT_EQ(sprite[c], want[i][c]) << "k=" << i + 1;
        EXPECT_EQ(effect, i == 4 ? templateColour : sprite) << "k=" << i + 1;
    }
}

TEST(collectable, AHitPaysFiveCentsHalfTheTimeAndEzMoneyRaisesOnlyTheOtherThree) {
    struct Case {
        const char* what;
        bool hasEzMoney;
        float ezMoney;
        float want[6];  // by draw r = 0 ... 5
    };
    // Draws 0, 4 and 5 pay a flat 0.05. Draws 1, 2 and 3 pay 0.1, 0.2 and 0.3 plus the stored
    // bonus, so 0.08 turns 0.1 into 0.18.
    const Case cases[] = {
        {"no EzMoney", false, 0.0f, {0.05f, 0.1f, 0.2f, 0.3f, 0.05f, 0.05f}},
        {"EzMoney 0.08", true, 0.08f, {0.05f, 0.18f, 0.28f, 0.38f, 0.05f, 0.05f}},
        {"EzMoney 0 is a bonus of nothing", true, 0.0f, {0.05f, 0.1f, 0.2f, 0.3f, 0.05f, 0.05f}},
    };
    for (const Case& c : cases) {
        auto store = std::make_unique<MemoryStore>();
        // The key is left out rather than stored as 0, so a missing bonus and a bonus of zero are
        // tested as separate inputs.
        if (c.hasEzMoney) store->SetFloat("EzMoney", c.ezMoney);
        OrbTest o({{0, 0}}, false, std::move(store));
        o.t.Step();
        for (int r = 0; r < 6; ++r) {
            o.t.random().QueueInt(r);
            // amount() draws anew on each call, so one orb serves for the six values.
            EXPECT_FLOAT_EQ(o.Orb(0).amount(), c.want[r]) << c.what << ", r=" << r;
        }
    }
}

TEST(collectable, TheBallBurstsTheOrbInItsColourAddsTheMoneyAndRemovesIt) {
    OrbTest o({{0, 0}});
    o.t.Step();
    const glm::vec4 colour = o.orbs[0]->GetComponent<SpriteRenderer>()->color();
    // Twelve particles: the bound drawn before the 13th no longer exceeds the count.
    for (int i = 0; i < 13; ++i) o.t.random().QueueInt(12);
    o.t.random().QueueInt(2);  // the second money value
    o.HitWithBall(0);
    o.t.Step();
    // Nothing left over means that the 13 bounds and the money draw were used.
    EXPECT_EQ(o.t.random().pendingInts(), 0u);
    EXPECT_EQ(o.Particles(), 12);
    EXPECT_FLOAT_EQ(o.gm->MoneyMutiplyer, 0.2f);
    std::vector<GameObject*> particles;
    o.t.scene().FindGameObjectsWithTag("Xp", particles);
    for (GameObject* p : particles) {
        EXPECT_EQ(p->GetComponent<SpriteRenderer>()->color(), colour);
        EXPECT_EQ(glm::vec2(p->transform().position()), glm::vec2(0.0f));
    }
    o.t.Step();
    EXPECT_EQ(orbscene::CountTagged(o.t.scene(), "Collectable"), 0);
}

TEST(collectable, WithoutAGameManagerTheBurstStillHappensAndNoMoneyIsDrawn) {
    OrbTest o({{0, 0}}, false);
    o.t.Step();
    // The bound is drawn again before each check of the count: 0 to 9 pass against 10, and the
    // eleventh check ends the burst at ten particles.
    for (int i = 0; i < 11; ++i) o.t.random().QueueInt(10);
    o.t.random().QueueInt(3);
    o.HitWithBall(0);
    o.t.Step();
    EXPECT_EQ(o.Particles(), 10);
    EXPECT_EQ(o.t.random().pendingInts(), 1u) << "the money draw is skipped";
}

TEST(collectable, TwoTouchingOrbsRemoveEachOtherWithNoBurstAndNoMoney) {
    // The first two overlap at 0.3 apart, while the third, at x = 3, touches nothing and must
    // survive.
    OrbTest o({{0, 0}, {0.3f, 0}, {3, 0}});
    o.t.Step(2);
    EXPECT_EQ(o.Particles(), 0);
    EXPECT_EQ(o.gm->MoneyMutiplyer, 0.0f);
    EXPECT_EQ(orbscene::CountTagged(o.t.scene(), "Collectable"), 1);
    EXPECT_EQ(o.t.scene().Find("Orb")->transform().position().x, 3.0f);
}

TEST(collectable, DeathAndTriangleAreasRemoveTheOrbAndOtherTagsDoNot) {
    for (const char* tag : {"Death", "TriCollider", "Untagged", "Xp"}) {
        OrbTest o({{0, 0}});
        GameObject& area = o.t.scene().CreateObject("Area");
        area.SetTag(tag);
        area.AddComponent<BoxCollider2D>(ColliderDef{.isTrigger = true, .size = {1, 1}});
        o.t.Step(2);
        // Compared as std::string, since == on two char pointers would compare addresses.
        const bool removed = std::string(tag) == "Death" || std::string(tag) == "TriCollider";
        EXPECT_EQ(orbscene::CountTagged(o.t.scene(), "Collectable"), removed ? 0 : 1) << tag;
        EXPECT_EQ(o.Particles(), 0) << tag;
        EXPECT_EQ(o.gm->MoneyMutiplyer, 0.0f) << tag;
    }
}

TEST(collectable, AnOrbAboveOrBelowTheScreenHidesForGoodButCanStillBeHit) {
    OrbTest o({{0, 6}, {0, -6}, {2, 0}});
    o.t.Step();
    for (size_t i = 0; i < 3; ++i) {
        const bool hidden = i < 2;
        EXPECT_EQ(o.orbs[i]->GetComponent<SpriteRenderer>()->enabled(), !hidden) << i;
        EXPECT_EQ(o.orbs[i]->FindChild("Sparkle")->activeSelf(), !hidden) << i;
    }
    // Far to the side is not off screen: only the vertical is tested.
    o.orbs[2]->transform().SetPosition({40.0f, 0.0f, 0.0f});
    o.t.Step();
    EXPECT_TRUE(o.orbs[2]->GetComponent<SpriteRenderer>()->enabled());
    // Back on screen, nothing of its own shows it again.
    o.orbs[0]->transform().SetPosition({0.0f, 1.0f, 0.0f});
    o.t.Step();
    EXPECT_FALSE(o.orbs[0]->GetComponent<SpriteRenderer>()->enabled());

    for (int i = 0; i < 11; ++i) o.t.random().QueueInt(10);
    o.HitWithBall(1);
    o.t.Step();
    EXPECT_EQ(o.Particles(), 10);
    // The money draw is not queued here, so the amount is not known; the smallest payout is 0.05,
    // hence a check for more than zero.
    EXPECT_GT(o.gm->MoneyMutiplyer, 0.0f);
}
