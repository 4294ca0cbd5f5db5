/*
 * Checks how an orb appears: transparent until its first frame, then growing past its full size
 * and settling on it. One orb stands in the open and another under the heads-up band, which shows
 * that the band fades an orb. The growth curve, BloomScale, is also sampled without a scene.
 */
#include <gtest/gtest.h>

#include "orbs/OrbLook.h"
#include "platform/render/SpriteRenderer.h"
#include "scene/OrbField.h"
#include "support/GameSession.h"
#include "support/OrbScene.h"

namespace {

SpriteRenderer& Drawn(GameObject& o) { return *o.GetComponent<SpriteRenderer>(); }
SpriteRenderer& ChildSprite(GameObject& o, const char* name) {
    // The child and its renderer must both exist; neither lookup is checked for null.
    return *o.FindChild(name)->GetComponent<SpriteRenderer>();
}

}  // namespace

TEST(OrbLook, ALaidOutOrbShowsNothingBeforeItsColourThenBloomsToItsSize) {
    TestEngine t;
    GameObject* orb = nullptr;
    GameObject* high = nullptr;
    t.Load([&](Scene& s) {
        orbscene::MainCamera(s);
        const ObjectTemplate tmpl = OrbField::Orb(GameSession::SharedContent());
        orb = &s.Instantiate(tmpl, {0.0f, 0.0f, 0.0f});
        // Under the heads-up band at the top of the view.
        high = &s.Instantiate(tmpl, {2.0f, 4.7f, 0.0f});
    });
    // Made mid-frame, before its first Start: nothing of it may be drawn, neither white nor
    // any glow.
    const glm::vec2 full = Drawn(*orb).size();
    EXPECT_EQ(Drawn(*orb).color().a, 0.0f);
    EXPECT_EQ(ChildSprite(*orb, "Glow").color().a, 0.0f);

    t.Step();
    EXPECT_EQ(Drawn(*orb).color().a, 1.0f);
    EXPECT_LT(Drawn(*orb).size().x, full.x) << "blooms from small";
    // Long enough for the bloom to finish, so the size below can be compared with the full one.
    t.Step(40);
    EXPECT_FLOAT_EQ(Drawn(*orb).size().x, full.x);
    EXPECT_GT(ChildSprite(*orb, "Glow").color().a, 0.3f) << "its own glow, whatever the setting";
    EXPECT_LT(Drawn(*high).color().a, 0.5f) << "faded under the heads-up band";
    // Fading works through alpha alone; the renderer stays enabled.
    EXPECT_TRUE(Drawn(*high).enabled());
}

TEST(OrbLook, TheBloomOvershootsAndLandsExactly) {
    float peak = 0.0f;
    for (float t = 0.0f; t < OrbLook::kBloom; t += 0.01f)
        peak = std::max(peak, OrbLook::BloomScale(t));
    EXPECT_EQ(OrbLook::BloomScale(0.0f), 0.0f);
    // The peak must pass full size by more than 4 percent but less than 20, so the overshoot is
    // visible yet bounded.
    EXPECT_GT(peak, 1.04f);
    EXPECT_LT(peak, 1.2f);
    EXPECT_EQ(OrbLook::BloomScale(OrbLook::kBloom), 1.0f);
}
