/*
 * Checks two render components through their data alone, without composing a frame: the particles
 * an effect has at a given time, and how a line treats indices outside its list.
 */
#include <gtest/gtest.h>

#include "platform/render/LineRenderer.h"
#include "platform/render/ParticleEffect.h"
#include "support/TestEngine.h"

TEST(ParticleEffect, KeepsAboutRateTimesLifetimeParticlesFadingOutward) {
    TestEngine t;
    ParticleEffect* fx = nullptr;
    t.Load([&](Scene& s) {
        GameObject& orb = s.CreateObject("Orb");
        orb.transform().SetPosition({2, 3, 0});
        fx = &orb.AddComponent<ParticleEffect>(ParticleEffectDef{.rate = 10.0f, .lifetime = 1.0f});
    });
    t.Step();
    // Asking for a time five seconds ahead needs no frames in between. It is far beyond the
    // lifetime of 1 s, so the effect has reached its steady number.
    const double now = t.time().time() + 5.0;
    int count = 0;
    fx->ForEachParticle(now, [&](const EffectParticle& p) {
        ++count;
        float dist = glm::length(p.position - glm::vec2(2, 3));
        EXPECT_GE(dist, fx->def().radius - 1e-4f);
        EXPECT_LE(dist, fx->def().radius + fx->def().speed * fx->def().lifetime + 1e-4f);
        EXPECT_LE(p.color.a, 1.0f);
    });
    // 10 per second living 1 s makes 10, give or take one at the moment of birth or death.
    EXPECT_GE(count, 9);
    EXPECT_LE(count, 11);
}

TEST(LineRenderer, IgnoresPointsOutsideItsList) {
    TestEngine t;
    LineRenderer* line = nullptr;
    t.Load([&](Scene& s) { line = &s.CreateObject("Ball").AddComponent<LineRenderer>(); });
    line->SetPositionCount(2);
    line->SetPosition(1, {4, 5, 0});
    line->SetPosition(2, {9, 9, 9});
    line->SetPosition(-1, {9, 9, 9});
    EXPECT_EQ(line->GetPosition(1), glm::vec3(4, 5, 0));
    // Still zero, so the write at index -1 did not land on the first point.
    EXPECT_EQ(line->GetPosition(0), glm::vec3(0));
    EXPECT_EQ(line->GetPosition(2), glm::vec3(0));
}
