/*
 * Runs the triangle made by HazardField::Triangle inside a small HazardScene and checks how it
 * turns, when its sprite shows and which side kills the ball. Each test builds its triangle in the
 * callback handed to HazardScene, steps a set number of frames, then reads the transform, sprite
 * or ball. Expected angles are therefore frame counts times the speed passed in.
 */
#include <gtest/gtest.h>

#include "hazards/csRotate.h"
#include "platform/render/SpriteRenderer.h"
#include "support/HazardScene.h"

namespace {

using hazardscene::HazardScene;

GameObject& Triangle(HazardScene& h, glm::vec2 at, float zSpeed) {
    return HazardField::Triangle(h.t.scene(), h.content,
                                 {.position = at, .size = 1.0f, .ZRotateSpeed = zSpeed});
}

}  // namespace

TEST(csRotate, TurnsByItsRatePerRenderedFrameWhateverTheTimeScaleOrFrameLength) {
    struct Case {
        const char* what;
        float timeScale;
        float frameTime;
    };
    for (const Case& c :
         {Case{"normal time", 1.0f, 1.0f / 60.0f}, Case{"slow motion", 0.05f, 1.0f / 60.0f},
          Case{"slow frames", 1.0f, 1.0f / 20.0f}}) {
        GameObject* tri = nullptr;
        HazardScene h(
            [&](HazardScene& s, Scene&) {
                tri = &Triangle(s, {0.0f, 2.0f}, 2.0f);
            },
            {0.0f, -3.0f});
        h.t.time().SetTimeScale(c.timeScale);
        // The 60 frames cover 1 s, 0.05 s and 3 s of scaled time in the three cases, so a turn
        // that followed time could not give 120 degrees in all of them.
        h.t.Step(60, c.frameTime);
        // 2 degrees a frame: 120 degrees a second at 60 frames per second.
        EXPECT_NEAR(tri->transform().angleZ(), 120.0f, 1e-2f) << c.what;
    }
}

TEST(Tri, OnceOffScreenItsSpriteStaysHiddenWhileItSpinsAndCollides) {
    GameObject* tri = nullptr;
    HazardScene h(
        [&](HazardScene& s, Scene&) {
            tri = &Triangle(s, {0.0f, -7.0f}, 2.0f);
        },
        {0.0f, 3.0f});
    h.t.Step();
    auto* sprite = tri->GetComponent<SpriteRenderer>();
    EXPECT_FALSE(sprite->enabled());
    h.Look({0.0f, -7.0f});
    h.t.Step(10);
    EXPECT_FALSE(sprite->enabled()) << "the object finder brings back the renderers of orbs only";
    EXPECT_TRUE(tri->FindChild("TriEdge")->activeSelf()) << "its children are not touched";
    // One frame before the view moved and ten after it, at 2 degrees each, make 22: the spin never
    // paused while the sprite was hidden.
    EXPECT_NEAR(tri->transform().angleZ(), 22.0f, 1e-2f);
    // An orb that touches it vanishes, as the orb's own rule says.
    GameObject& orb = h.t.scene().Instantiate(OrbField::Orb(h.content), {0.0f, -7.0f, 0.0f});
    // The Ref tests false once the orb is destroyed, when the plain reference could no longer be
    // used.
    const Ref<GameObject> ref(&orb);
    h.t.Step(3);
    EXPECT_FALSE(ref);
}

TEST(Tri, TheBallDiesOnTheDeadlyEdgeAndBouncesOffTheSolidSides) {
    struct Case {
        const char* what;
        float fromDegrees;  // where the ball comes from, seen from the centre
        bool dies;
    };
    // The first edge, from the top corner to the lower left one, faces up and to the left.
    for (const Case& c :
         {Case{"deadly edge", 150.0f, true}, Case{"solid bottom side", 270.0f, false}}) {
        // Unit vector from the centre towards the start: 150 degrees gives about (-0.87, 0.5). The
        // ball starts 1.5 units out along it and is sent back at speed 4.
        const glm::vec2 from{std::cos(glm::radians(c.fromDegrees)),
                             std::sin(glm::radians(c.fromDegrees))};
        HazardScene h([](HazardScene& s, Scene&) { Triangle(s, {0.0f, 0.0f}, 0.0f); }, 1.5f * from);
        const Ref<GameObject> ball(h.ball);
        h.t.Step();
        h.body(*h.ball).SetVelocity(-4.0f * from);
        h.t.Step(40);
        EXPECT_EQ(!ball, c.dies) << c.what;
        if (!c.dies) {
            // The speed along this direction starts at -4, so a positive value means that the ball
            // turned back.
            EXPECT_GT(glm::dot(h.body(*h.ball).velocity(), from), 0.5f) << c.what;
        }
    }
}
