/*
 * Drives the camera effects in a full game session: the zoom, read from the follow camera's size,
 * and the shake, read as roll on the CameraShake's own transform. Rig steps one frame before it
 * looks both components up.
 */
#include <gtest/gtest.h>

#include "game/CameraShake.h"
#include "game/TimeManager.h"
#include "platform/camera/FollowCamera.h"
#include "support/GameSession.h"

namespace {
struct Rig {
    GameSession g;
    CameraShake* shake = nullptr;
    FollowCamera* camera = nullptr;
    Rig() {
        g.Step();
        shake = g.t.scene().FindObjectOfType<CameraShake>();
        camera = g.t.scene().FindObjectOfType<FollowCamera>();
    }
    float roll() const { return shake->transform().angleZ(); }
};
}  // namespace

TEST(CameraShake, ZoomWidensPerFrameStopsBelowTheLengthAndNarrowsBackToFive) {
    Rig r;
    r.shake->Zoom = true;
    r.g.Step(250);
    EXPECT_LT(r.camera->orthographicSize(), 7.0f);
    EXPECT_GT(r.camera->orthographicSize(), 6.98f);
    r.shake->Zoom = false;
    r.g.Step(250);
    EXPECT_NEAR(r.camera->orthographicSize(), 5.0f, 0.011f);
    r.g.Step(10);
    EXPECT_NEAR(r.camera->orthographicSize(), 5.0f, 0.011f) << "and stays there";
}

TEST(CameraShake, AShakeInSlowMotionLastsItsDurationOverTheTimeScale) {
    Rig r;
    TimeManager::instance->SlowMotion();
    r.g.Step();
    GameObject& owner = r.g.t.scene().CreateObject("Owner");
    auto& host = owner.AddComponent<CameraShake>();  // any component can run the routine
    // The scale is 0.05, so 0.1 s of shake lasts 0.1 / 0.05 = 2 s, or 120 frames: still rolling
    // after 115, level again after 125. The roll is read from r.shake, though host runs the
    // routine.
    host.StartRoutine(r.shake->Shake(0.1f, 5.0f));
    r.g.Step(115);  // just under 2 s of real time
    EXPECT_NE(r.roll(), 0.0f);
    EXPECT_LE(std::abs(r.roll()), 5.0f + 1e-3f);
    r.g.Step(10);
    EXPECT_EQ(r.roll(), 0.0f);
}
