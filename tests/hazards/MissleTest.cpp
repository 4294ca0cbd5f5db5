#include <gtest/gtest.h>

#include "ball/ObjectFinder.h"
#include "hazards/Missle.h"
#include "hazards/MissleLaunch.h"
#include "support/HazardScene.h"

namespace {

using hazardscene::HazardScene;

/// Missiles that sit where they are fired (no homing, no waking), so a count of them is the
/// launcher's schedule alone.
void StillMissiles(Content& c) {
    c.hazards.missile.TrackPlayer = false;
    c.hazards.missile.Radius = 0.01f;
}

/// A launcher with the game's default firing at the origin: 3 missiles, 1 s apart, fired at a ball
/// nearer than 1.
struct LauncherScene : HazardScene {
    GameObject* launcher;
    explicit LauncherScene(glm::vec2 ballAt = {0.8f, 0.0f})
        : HazardScene(
              [](HazardScene& s, Scene& scene) {
                  HazardField::Launcher(scene, s.content,
                                        {.position = {0.0f, 0.0f},
                                         .MissleCounter = 3.0f,
                                         .Timer = 1.0f,
                                         .Radius = 1.0f});
              },
              ballAt, StillMissiles),
          launcher(t.scene().Find("MissleLaunch")) {}
    int fired() { return Count("Missle"); }
    /// Steps `seconds` of real time in frames of 1/60 s.
    void Run(float seconds) { t.Step(static_cast<int>(seconds * 60.0f + 0.5f)); }
};

}  // namespace

TEST(MissleLaunch, FiresOneAtOnceThenOnePerIntervalThreeInAll) {
    LauncherScene s;
    s.t.Step();
    EXPECT_EQ(s.fired(), 1);
    s.Run(0.9f);
    EXPECT_EQ(s.fired(), 1);
    s.Run(0.2f);
    EXPECT_EQ(s.fired(), 2);
    s.Run(1.0f);
    EXPECT_EQ(s.fired(), 3);
    s.Run(3.0f);
    EXPECT_EQ(s.fired(), 3);
    EXPECT_EQ(s.launcher->GetComponent<MissleLaunch>()->MissleCounter, 0.0f);
}

TEST(MissleLaunch, SlowMotionStretchesTheInterval) {
    LauncherScene s;
    s.t.Step();
    s.t.time().SetTimeScale(0.5f);
    s.Run(1.8f);  // 0.9 s of game time
    EXPECT_EQ(s.fired(), 1);
    s.Run(0.4f);
    EXPECT_EQ(s.fired(), 2);
}

TEST(MissleLaunch, ABallBackInRangeAfterTheIntervalGetsTheNextAtOnce) {
    LauncherScene s;
    s.t.Step();
    s.Put(*s.ball, {3.0f, 0.0f});
    s.Run(1.5f);
    EXPECT_EQ(s.fired(), 1) << "out of range, nothing is fired";
    s.Put(*s.ball, {0.0f, -0.8f});
    s.t.Step();
    EXPECT_EQ(s.fired(), 2);
}

TEST(Missle, HomesOnTheBallGoesDarkOffScreenAndStaysDarkWhenWoken) {
    GameObject* missile = nullptr;
    HazardScene h(
        [&](HazardScene& s, Scene& scene) {
            missile = &scene.Instantiate(HazardField::Missile(s.content), {0.0f, 3.0f, 0.0f});
        },
        {0.0f, -3.0f}, [](Content& c) { c.hazards.missile.speed = 4.0f; });
    Missle& m = *missile->GetComponent<Missle>();
    h.t.Step();
    ASSERT_TRUE(m.TrackPlayer) << "the content's missiles home from the start";
    EXPECT_NEAR(h.body(*missile).velocity().y, -4.0f, 1e-4f);
    EXPECT_EQ(m.Player.get(), h.ball);

    // Over the top of the screen while homing: dark, still, kinematic.
    h.Put(*missile, {0.0f, 5.5f});
    h.t.Step();
    EXPECT_FALSE(m.TrackPlayer);
    EXPECT_EQ(h.body(*missile).velocity(), glm::vec2(0.0f));
    EXPECT_TRUE(h.body(*missile).isKinematic());
    EXPECT_FALSE(missile->FindChild("Flame")->activeSelf());

    // The view moves up to it, with the object finder switched off, and the ball comes close:
    // it hunts again, its children still dark.
    h.camera->GetComponent<ObjectFinder>()->SetEnabled(false);
    h.Look({0.0f, 5.5f});
    h.Put(*h.ball, {1.0f, 5.5f});
    h.t.Step(2);
    EXPECT_TRUE(m.TrackPlayer);
    EXPECT_FALSE(h.body(*missile).isKinematic());
    EXPECT_NEAR(h.body(*missile).velocity().x, 4.0f, 0.05f);
    EXPECT_FALSE(missile->FindChild("Flame")->activeSelf());
}

TEST(Hazards, NothingMovesOrFiresAfterGameOver) {
    GameObject* missile = nullptr;
    GameObject* launcher = nullptr;
    HazardScene h(
        [&](HazardScene& s, Scene& scene) {
            missile = &scene.Instantiate(HazardField::Missile(s.content), {0.0f, 3.0f, 0.0f});
            launcher = &HazardField::Launcher(scene, s.content,
                                              {.position = {-1.0f, 0.0f}, .Radius = 4.0f});
        },
        {1.5f, -2.0f});
    h.t.Step();
    const int fired = h.Count("Missle");
    ASSERT_EQ(fired, 2) << "the placed missile and the launcher's first";
    h.gm->isGameover = true;
    h.t.Step();
    const glm::vec3 at = missile->transform().position();
    h.t.Step(180);
    EXPECT_EQ(missile->transform().position(), at);
    EXPECT_EQ(h.body(*missile).velocity(), glm::vec2(0.0f));
    EXPECT_EQ(h.Count("Missle"), fired);
}
