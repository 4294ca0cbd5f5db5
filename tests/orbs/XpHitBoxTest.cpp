#include <gtest/gtest.h>

#include <vector>

#include "orbs/XpBar.h"
#include "orbs/XpHitBox.h"
#include "platform/animation/Animator.h"
#include "platform/physics/BoxCollider2D.h"
#include "support/OrbScene.h"

namespace {

using orbscene::FieldScene;

/// A particle body with a trigger box at `at`, tagged `tag`, on the particles' layer (the only
/// one the hit box meets): a burst particle as the hit box sees it.
GameObject& Probe(Scene& s, glm::vec2 at, const char* tag = "Xp") {
    GameObject& o = s.CreateObject("Probe");
    o.SetTag(tag);
    o.SetLayer(GameSession::SharedContent().tunables.layers.particles);
    o.transform().SetPosition({at, 0.0f});
    o.AddComponent<Rigidbody2D>(BodyDef{.gravityScale = 0.0f, .particle = true});
    o.AddComponent<BoxCollider2D>(ColliderDef{.isTrigger = true, .size = {0.05f, 0.05f}});
    return o;
}

/// `n` probes spread along the hit box, none touching another.
void Fill(FieldScene& f, int n) {
    const glm::vec2 centre(f.Find("XpHitBox")->transform().position());
    for (int i = 0; i < n; ++i)
        Probe(f.t.scene(), centre + glm::vec2(-2.0f + 0.2f * static_cast<float>(i % 20), 0.0f));
}

}  // namespace

TEST(XpHitBox, TheTwoHundredAndFirstParticleCompletesALevelInSinglePrecision) {
    FieldScene f(orbscene::NoOrbs);
    f.t.Step();
    for (int batch = 0; batch < 10; ++batch) {
        Fill(f, 20);
        f.t.Step();
    }
    EXPECT_EQ(orbscene::CountTagged(f.t.scene(), "Xp"), 0) << "every particle absorbed";
    // 0.005 two hundred times falls just short of 1 in single precision.
    EXPECT_EQ(XpBar::Xp, 0.9999992f);
    EXPECT_LT(XpBar::Xp, 1.0f);
    Fill(f, 1);
    f.t.Step();
    EXPECT_EQ(XpBar::Xp, 1.0049993f);
}

TEST(XpHitBox, OnlyXpParticlesAreAbsorbedAndEachCountsOnce) {
    FieldScene f(orbscene::NoOrbs);
    f.t.Step();
    const glm::vec2 centre(f.Find("XpHitBox")->transform().position());
    GameObject& death = Probe(f.t.scene(), centre, "PP");
    GameObject& other = Probe(f.t.scene(), centre + glm::vec2(1, 0), "Collectable");
    f.t.Step(2);
    EXPECT_FALSE(death.destroyed());
    EXPECT_FALSE(other.destroyed());
    EXPECT_EQ(XpBar::Xp, 0.0f);

    // In and out and in again before the frame ends: one particle, one absorption.
    GameObject& fast = Probe(f.t.scene(), centre);
    f.t.physics().Step(0.001f);
    fast.transform().SetPosition({centre.x, centre.y + 5.0f, 0.0f});
    f.t.physics().Step(0.001f);
    fast.transform().SetPosition({centre, 0.0f});
    f.t.physics().Step(0.001f);
    EXPECT_EQ(XpBar::Xp, 0.005f);
}

TEST(XpHitBox, EachAbsorptionPulsesTheBar) {
    FieldScene f(orbscene::NoOrbs);
    f.t.Step();
    Animator& animator = *f.Find("XpBar")->GetComponent<Animator>();
    EXPECT_FALSE(animator.IsInState("XpBarGainAni"));
    Fill(f, 1);
    f.t.Step();
    EXPECT_TRUE(animator.IsInState("XpBarGainAni"));
    // Once the pulse is over the next particle plays it again.
    f.t.Step(30);
    EXPECT_FALSE(animator.IsInState("XpBarGainAni"));
    Fill(f, 1);
    f.t.Step();
    EXPECT_TRUE(animator.IsInState("XpBarGainAni"));
}

TEST(XpHitBox, DestoryHItBoxDeactivatesItsObject) {
    FieldScene f(orbscene::NoOrbs);
    GameObject* box = f.Find("XpHitBox");
    box->GetComponent<XpHitBox>()->DestoryHItBox();
    EXPECT_FALSE(box->activeSelf());
    EXPECT_EQ(f.Find("XpHitBox"), nullptr);
}
