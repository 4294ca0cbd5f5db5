#include <gtest/gtest.h>

#include <vector>

#include "orbs/XpBar.h"
#include "orbs/XpBarPulses.h"
#include "orbs/XpHitBox.h"
#include "platform/animation/Animator.h"
#include "platform/physics/BoxCollider2D.h"
#include "platform/render/SpriteRenderer.h"
#include "platform/ui/Image.h"
#include "platform/ui/RectTransform.h"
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

TEST(XpHitBox, EachParticleLightsTheBarWhereItLandsInItsColourForAMoment) {
    FieldScene f(orbscene::NoOrbs);
    f.t.Step();
    XpBarPulses& pulses = *f.Find("XpBar")->GetComponent<XpBarPulses>();
    const glm::vec2 centre(f.Find("XpHitBox")->transform().position());
    const float width = f.content.tunables.xpBar.size.x;
    auto lit = [&] {
        std::vector<const Image*> glows;
        for (const Ref<Image>& glow : pulses.Glows)
            if (glow && glow->gameObject().activeInHierarchy() && glow->colour().a > 0.0f)
                glows.push_back(glow.get());
        return glows;
    };
    struct Landing {
        float along;  // of the bar, from its left end
        glm::vec4 colour;
    };
    // A quarter in, three quarters in, at the right end.
    const Landing landings[] = {
        {0.25f, {1, 0, 0, 1}}, {0.75f, {0, 1, 0, 1}}, {0.99f, {1, 1, 1, 1}}};
    for (const Landing& l : landings) {
        GameObject& p = Probe(f.t.scene(), centre + glm::vec2((l.along - 0.5f) * width, 0.0f));
        p.AddComponent<SpriteRenderer>(SpriteDef{.color = l.colour});
        f.t.Step();
        const std::vector<const Image*> glows = lit();
        ASSERT_EQ(glows.size(), 1u) << l.along;
        const glm::vec2 anchor = glows[0]->rectTransform()->anchorMin();
        EXPECT_NEAR(anchor.x, l.along, 0.01f);
        // The particle's own colour leads; the rest of the way to white is the heat.
        const glm::vec4 c = glows[0]->colour();
        for (int i = 0; i < 3; ++i) EXPECT_NEAR(c[i], 0.65f * l.colour[i] + 0.35f, 1e-4f);
        f.t.Step(static_cast<int>(XpBarPulses::kLife * 60.0f) + 1);
        EXPECT_TRUE(lit().empty()) << "faded out";
    }

    // A crowd lands at once: every glow lights, the rest take the oldest, nothing else happens.
    Fill(f, XpBarPulses::kCount + 8);
    f.t.Step();
    EXPECT_EQ(lit().size(), static_cast<size_t>(XpBarPulses::kCount));
}

TEST(XpHitBox, DestoryHItBoxDeactivatesItsObject) {
    FieldScene f(orbscene::NoOrbs);
    GameObject* box = f.Find("XpHitBox");
    box->GetComponent<XpHitBox>()->DestoryHItBox();
    EXPECT_FALSE(box->activeSelf());
    EXPECT_EQ(f.Find("XpHitBox"), nullptr);
}
