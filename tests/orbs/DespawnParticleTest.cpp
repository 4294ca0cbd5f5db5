/*
 * Follows single particles from the OrbField templates over game time. Both kinds scatter and live
 * up to five seconds; an Xp particle with an active "XpHitBox" to aim for instead stops after 0.3
 * seconds and accelerates towards it. ParticleTest builds the scene with or without that target,
 * and the tests step frame by frame, reading velocity, scale and the homing state. Direction, the
 * vector used for aiming, is also checked directly.
 */
#include <gtest/gtest.h>

#include "orbs/DespawnParticle.h"
#include "platform/physics/Rigidbody2D.h"
#include "scene/OrbField.h"
#include "support/GameSession.h"

namespace {

const Content& content() { return GameSession::SharedContent(); }

/// One particle of a template at the origin and, when asked, a bare destination named
/// "XpHitBox" (no trigger: nothing absorbs the particle).
struct ParticleTest {
    TestEngine t;
    GameObject* particle = nullptr;
    GameObject* target = nullptr;
    // Tells whether the particle still exists. The raw pointer would dangle after the particle
    // expires, so alive() asks this reference instead.
    Ref<GameObject> particleRef;

    // The target is created and given its active state before the particle, so it is settled
    // whenever the particle looks for it.
    ParticleTest(const ObjectTemplate& tmpl, bool withTarget, bool targetActive = true) {
        t.Load([&](Scene& s) {
            if (withTarget) {
                target = &s.CreateObject("XpHitBox");
                target->transform().SetPosition({0.0f, 4.0f, 0.0f});
                target->SetActive(targetActive);
            }
            particle = &s.Instantiate(tmpl, {0.0f, 0.0f, 0.0f});
        });
        particleRef = particle;
    }
    // This and body() dereference the raw pointer, so call them only while the particle is alive.
    DespawnParticle& despawn() { return *particle->GetComponent<DespawnParticle>(); }
    Rigidbody2D& body() { return *particle->GetComponent<Rigidbody2D>(); }
    bool alive() { return particleRef.get() != nullptr; }
    /// Frames stepped until `seconds` of game time have passed since the first frame began.
    void StepUntil(double seconds) {
        while (t.time().time() + 1e-9 < seconds) t.Step();
    }
};

// The expected growth curve, worked out here independently of the particle. It runs from 0 at t =
// 0 to 1 at t = 1, and t = 0.5 gives 0.125 * (0.5 * -12 + 10) = 0.5.
float Smootherstep(float t) { return t * t * t * (t * (6.0f * t - 15.0f) + 10.0f); }

}  // namespace

TEST(DespawnParticle, AnXpParticleScattersGrowsFromItsTemplateScaleAndLandsOnTheTarget) {
    ParticleTest p(OrbField::XpParticle(content()), true);
    const float start = content().tunables.xpParticle.scale;
    EXPECT_EQ(p.particle->transform().localScale(), glm::vec3(start));
    p.t.random().QueueFloat(2.0f);
    p.t.random().QueueFloat(-1.0f);
    p.t.Step();
    // The impulse 4 x (2, -1) on a unit mass, slowed by the drag of one frame.
    const glm::vec2 v = p.body().velocity();
    // Drag shortens the velocity without turning it, so the test compares direction, about (0.894,
    // -0.447), rather than speed.
    EXPECT_NEAR(v.x / glm::length(v), 2.0f / std::sqrt(5.0f), 1e-4f);
    EXPECT_NEAR(v.y / glm::length(v), -1.0f / std::sqrt(5.0f), 1e-4f);
    EXPECT_EQ(p.particle->transform().localScale(), glm::vec3(0.01f)) << "for one frame only";

    p.t.Step();
    // Two frames have passed of a growth lasting 0.5 seconds. The clock runs from creation, so the
    // one frame at 0.01 does not delay it.
    const float s = Smootherstep(2.0f * TestEngine::kFrame / 0.5f);
    // x heads for 0.04 and z for 0.01, so the axes are checked separately.
    EXPECT_NEAR(p.particle->transform().localScale().x, start + (0.04f - start) * s, 1e-7f);
    EXPECT_NEAR(p.particle->transform().localScale().z, start + (0.01f - start) * s, 1e-7f);

    p.StepUntil(0.6);
    // Compared exactly: past 0.5 seconds the scale rests on its final value and does not
    // overshoot.
    EXPECT_EQ(p.particle->transform().localScale(), glm::vec3(0.04f, 0.04f, 0.01f));
}

TEST(DespawnParticle, AnXpParticleStopsAfterThreeTenthsOfASecondAndThenAcceleratesToTheBox) {
    ParticleTest p(OrbField::XpParticle(content()), true);
    p.t.random().QueueFloat(10.0f);
    p.t.random().QueueFloat(0.0f);
    p.t.Step();
    const double created = p.t.time().time();
    while (!p.despawn().homing()) {
        ASSERT_GT(glm::length(p.body().velocity()), 0.0f) << "still scattering";
        p.t.Step();
        // Bounds the loop, so a particle that never homes fails the test instead of hanging it.
        ASSERT_LT(p.t.time().time() - created, 0.4) << "never started homing";
    }
    EXPECT_NEAR(p.t.time().time() - created, 0.3, static_cast<double>(TestEngine::kFrame) + 1e-6);
    EXPECT_EQ(p.body().velocity(), glm::vec2(0.0f));
    EXPECT_EQ(p.despawn().destination(), p.target);

    float lastSpeed = 0.0f;
    for (int i = 0; i < 5; ++i) {
        p.t.Step();
        // Recomputed each frame because the particle moves. A dot product above 0.9 allows roughly
        // 26 degrees of deviation.
        const glm::vec2 toBox = glm::normalize(
            glm::vec2(p.target->transform().position() - p.particle->transform().position()));
        const glm::vec2 v = p.body().velocity();
        EXPECT_GT(glm::dot(v / glm::length(v), toBox), 0.9f) << i;
        EXPECT_GT(glm::length(v), lastSpeed) << i;
        lastSpeed = glm::length(v);
    }
}

TEST(DespawnParticle, ADeathParticleNeverHomesAndIsGoneFiveSecondsAfterItsCreation) {
    // An active target is present, so the lack of homing comes from the template and not from a
    // missing destination.
    ParticleTest p(OrbField::DeathParticle(content()), true);
    p.StepUntil(4.95);
    EXPECT_TRUE(p.alive());
    EXPECT_FALSE(p.despawn().homing());
    p.StepUntil(5.05);
    EXPECT_FALSE(p.alive());
}

TEST(DespawnParticle, AnXpParticleWithNoActiveHitBoxExpiresLikeADeathParticle) {
    for (bool targetExists : {false, true}) {
        // Covers both ways of having no destination: no such object at all, and one that exists
        // but is inactive.
        ParticleTest p(OrbField::XpParticle(content()), targetExists, false);
        EXPECT_EQ(p.despawn().destination(), nullptr);
        p.StepUntil(4.95);
        EXPECT_TRUE(p.alive()) << targetExists;
        EXPECT_FALSE(p.despawn().homing()) << targetExists;
        p.StepUntil(5.05);
        EXPECT_FALSE(p.alive()) << targetExists;
    }
}

TEST(DespawnParticle, DirectionIsTheUnitVectorInTheViewPlaneAndZeroOnTheSpot) {
    ParticleTest p(OrbField::XpParticle(content()), true);
    GameObject& there = p.t.scene().CreateObject("There");
    there.transform().SetPosition({3.0f, 4.0f, 7.0f});
    // No frame has run, so the particle is still at the origin. The z of 7 is dropped before
    // normalising: (3, 4) has length 5.
    EXPECT_EQ(p.despawn().Direction(there), glm::vec3(0.6f, 0.8f, 0.0f));
    // Apart only in depth, so the length in the plane is zero and a plain normalise would divide
    // by it.
    there.transform().SetPosition({0.0f, 0.0f, 5.0f});
    EXPECT_EQ(p.despawn().Direction(there), glm::vec3(0.0f));
}
