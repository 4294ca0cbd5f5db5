#include <gtest/gtest.h>

#include <cmath>
#include <functional>

#include "platform/camera/Camera.h"
#include "platform/camera/FollowCamera.h"
#include "platform/device/Screen.h"
#include "platform/physics/Rigidbody2D.h"
#include "platform/time/Time.h"
#include "support/TestEngine.h"

namespace {

void ExpectNear(glm::vec3 a, glm::vec3 b, float tolerance, const char* what) {
    EXPECT_NEAR(a.x, b.x, tolerance) << what;
    EXPECT_NEAR(a.y, b.y, tolerance) << what;
    EXPECT_NEAR(a.z, b.z, tolerance) << what;
}

}  // namespace

TEST(Camera, ScreenAndWorldConvertBothWays) {
    struct Case {
        const char* what;
        glm::vec2 eye;
        float roll;
        float halfHeight;
        int width, height;
        glm::vec3 world, screen;  // a known pair
    };
    const Case cases[] = {
        {"centre", {0, 0}, 0, 5, 540, 960, {0, 0, 0}, {270, 480, 10}},
        {"top edge", {0, 0}, 0, 5, 540, 960, {0, 5, 0}, {270, 960, 10}},
        {"bottom left corner", {0, 0}, 0, 5, 540, 960, {-5 * 0.5625f, -5, 0}, {0, 0, 10}},
        {"moved and wider", {3, 100}, 0, 10, 540, 960, {3, 110, 0}, {270, 960, 10}},
        {"rolled a quarter turn", {0, 0}, 90, 5, 540, 960, {-5, 0, 0}, {270, 960, 10}},
        {"landscape", {0, 0}, 0, 5, 1920, 1080, {5 * 16.0f / 9.0f, 0, 0}, {1920, 540, 10}},
    };
    for (const Case& c : cases) {
        TestEngine t;
        t.engine().screen().SetSize(c.width, c.height);
        GameObject& o = t.scene().CreateObject("Main Camera");
        o.transform().SetPosition({c.eye, -10});
        o.transform().SetAngleZ(c.roll);
        auto& cam = o.AddComponent<Camera>(c.halfHeight);
        ExpectNear(cam.WorldToScreenPoint(c.world), c.screen, 1e-3f, c.what);
        ExpectNear(cam.ScreenToWorldPoint(c.screen), c.world, 1e-4f, c.what);
        // Any point makes the round trip.
        for (glm::vec3 p : {glm::vec3(1.5f, -2.25f, 0), glm::vec3(-40, 70, 3)})
            ExpectNear(cam.ScreenToWorldPoint(cam.WorldToScreenPoint(p)), p, 1e-3f, c.what);
        EXPECT_FLOAT_EQ(cam.pixelSize(), 2 * c.halfHeight / static_cast<float>(c.height)) << c.what;
        EXPECT_EQ(Camera::main(), &cam);
    }
}

TEST(Camera, EveryMoveOfTheCameraOrOfWhatCarriesItReachesItsNextMapping) {
    TestEngine t;
    t.engine().screen().SetSize(540, 960);
    GameObject& rig = t.scene().CreateObject("Rig");
    GameObject& o = t.scene().CreateObject("Main Camera", &rig);
    auto& cam = o.AddComponent<Camera>(5.0f);
    const glm::vec3 centre(270, 480, 0);
    GameObject& other = t.scene().CreateObject("Other Rig");
    other.transform().SetPosition({-3, 4, 0});
    // Each move, then the world point the screen's centre shows and the centre's world point.
    struct Case {
        const char* what;
        std::function<void()> move;
        glm::vec3 seen;
    };
    const Case cases[] = {
        {"its own move",
         [&] {
             o.transform().SetPosition({2, 1, 0});
         },
         {2, 1, 0}},
        {"the rig's move",
         [&] {
             rig.transform().SetPosition({10, 0, 0});
         },
         {12, 1, 0}},
        {"the rig's roll", [&] { rig.transform().SetAngleZ(90.0f); }, {9, 2, 0}},
        {"a new rig", [&] { o.SetParent(&other, false); }, {-1, 5, 0}},
        {"switched off", [&] { cam.SetEnabled(false); }, {-1, 5, 0}},
        {"moved while off",
         [&] {
             o.transform().SetLocalPosition({0, 0, 0});
         },
         {-3, 4, 0}},
        {"back on", [&] { cam.SetEnabled(true); }, {-3, 4, 0}},
        {"the new rig's move",
         [&] {
             other.transform().SetPosition({7, 7, 0});
         },
         {7, 7, 0}},
    };
    for (const Case& c : cases) {
        cam.WorldToScreenPoint({0, 0, 0});  // the place as it was, looked at before the move
        c.move();
        ExpectNear(cam.ScreenToWorldPoint(centre), c.seen, 1e-4f, c.what);
        ExpectNear(cam.WorldToScreenPoint(c.seen), centre, 1e-3f, c.what);
    }
}

TEST(Camera, MainCameraFollowsTheLiveFollowCameraInLateUpdate) {
    TestEngine t;
    GameObject* ball = nullptr;
    GameObject* rig = nullptr;
    Camera* cam = nullptr;
    FollowCamera* follow = nullptr;
    t.Load([&](Scene& s) {
        GameObject& main = s.CreateObject("Main Camera");
        main.SetTag("MainCamera");
        main.transform().SetPosition({0, 0, -10});
        cam = &main.AddComponent<Camera>();
        ball = &s.CreateObject("Ball");
        ball->transform().SetPosition({2, 3, 0});
        rig = &s.CreateObject("Rig");
        follow = &s.CreateObject("Follow", rig).AddComponent<FollowCamera>(6.0f);
        follow->SetFollow(&ball->transform());
    });
    // The first frame takes the view at once.
    t.Step(1);
    ExpectNear(cam->transform().position(), {2, 3, -10}, 1e-5f, "first frame");
    EXPECT_EQ(cam->orthographicSize(), 6.0f);

    // Then it closes 99% of the gap in `damping` seconds of game time, whatever the frame rate.
    follow->SetDamping(0.5f);
    ball->transform().SetPosition({12, 3, 0});
    t.Step(30);
    EXPECT_NEAR(cam->transform().position().x, 12.0f - 0.1f, 1e-3f);
    follow->SetOrthographicSize(6.5f);
    rig->transform().SetLocalRotation(glm::angleAxis(glm::radians(4.0f), glm::vec3(0, 0, 1)));
    t.Step(1);
    EXPECT_EQ(cam->orthographicSize(), 6.5f);
    EXPECT_NEAR(cam->transform().angleZ(), 4.0f, 1e-4f);  // the rig's roll rolls the view

    // A dead target leaves the view where it last was (the ball's death is seen where it
    // happened); only a new follow order moves it, here to the rig's own place. A newer follow
    // camera takes over at once.
    t.scene().Destroy(*ball);
    t.Step(60);
    EXPECT_EQ(follow->follow(), nullptr);
    ExpectNear(cam->transform().position(), {12, 3, -10}, 1e-2f, "held where the target died");
    follow->SetFollow(nullptr);
    t.Step(60);
    ExpectNear(cam->transform().position(), {0, 0, -10}, 1e-2f, "released to the rig");
    auto& other = t.scene().CreateObject("Other").AddComponent<FollowCamera>(4.0f);
    other.transform().SetPosition({-8, -8, 0});
    t.Step(1);
    EXPECT_EQ(FollowCamera::Live(), &other);
    ExpectNear(cam->transform().position(), {-8, -8, -10}, 1e-5f, "newer follow camera");
    EXPECT_EQ(cam->orthographicSize(), 4.0f);
}

TEST(Camera, RefusesImpossibleSizes) {
    TestEngine t;
    t.engine().screen().SetSize(0, 960);
    t.engine().screen().SetSize(540, -1);
    EXPECT_EQ(t.engine().screen().width(), Screen::kDefaultWidth);
    auto& cam = t.scene().CreateObject("Cam").AddComponent<Camera>();
    cam.SetOrthographicSize(0.0f);
    cam.SetOrthographicSize(NAN);
    EXPECT_EQ(cam.orthographicSize(), 5.0f);
    EXPECT_EQ(t.log().Count("refused"), 4);
}

TEST(Camera, AFitAspectKeepsTheColumnsWidthOnNarrowerScreensOnly) {
    struct Case {
        int width, height;
        float halfHeight;  // what the view shows of a follow camera at 5
    };
    // The column of a 9:16 phone: 2.8125 units either side of the centre.
    const Case cases[] = {{540, 960, 5.0f},   {1080, 1920, 5.0f},  {768, 1024, 5.0f},
                          {1920, 1080, 5.0f}, {390, 844, 6.0865f}, {360, 800, 6.25f}};
    for (const Case& c : cases) {
        TestEngine t;
        t.engine().screen().SetSize(c.width, c.height);
        Camera* cam = nullptr;
        t.Load([&](Scene& s) {
            cam = &s.CreateObject("Main Camera").AddComponent<Camera>(5.0f);
            cam->SetFitAspect(9.0f / 16.0f);
            s.CreateObject("Follow").AddComponent<FollowCamera>(5.0f);
        });
        t.Step(1);
        EXPECT_NEAR(cam->orthographicSize(), c.halfHeight, 1e-3f) << c.width << " x " << c.height;
        EXPECT_GE(cam->orthographicSize() * cam->aspect(), 2.8125f - 1e-4f);
    }
    EXPECT_EQ(Camera::FitHalfHeight(5.0f, 0.4f, 0.0f), 5.0f);  // no fit asked for
}

TEST(Camera, TheViewLeadsAMovingTargetWithinItsLimitsAndHoldsTheLeadWhenTheTargetDies) {
    TestEngine t;
    GameObject* ball = nullptr;
    GameObject* rest = nullptr;
    Camera* cam = nullptr;
    FollowCamera* follow = nullptr;
    t.Load([&](Scene& s) {
        cam = &s.CreateObject("Main Camera").AddComponent<Camera>();
        ball = &s.CreateObject("Ball");
        ball->AddComponent<Rigidbody2D>(BodyDef{.gravityScale = 0.0f, .allowSleep = false});
        rest = &s.CreateObject("Rest");
        rest->transform().SetPosition({1, 1, 0});
        follow = &s.CreateObject("Follow").AddComponent<FollowCamera>();
        follow->SetLookAhead({.seconds = 0.2f, .limit = {0.5f, 1.2f}, .smoothing = 0.6f});
        follow->SetFollow(&ball->transform());
    });
    auto& body = *ball->GetComponent<Rigidbody2D>();
    auto lead = [&] { return glm::vec2(follow->ViewPoint() - ball->transform().position()); };
    struct Case {
        glm::vec2 velocity, lead;
    };
    // Slow flight leads by its velocity's fifth of a second; fast flight by the limits.
    const Case cases[] = {{{0, 5}, {0, 1}}, {{-2, -5}, {-0.4f, -1}}, {{40, 40}, {0.5f, 1.2f}}};
    for (const Case& c : cases) {
        body.SetVelocity(c.velocity);
        t.Step(60);
        EXPECT_NEAR(lead().x, c.lead.x, 0.02f) << c.velocity.x << ", " << c.velocity.y;
        EXPECT_NEAR(lead().y, c.lead.y, 0.02f) << c.velocity.x << ", " << c.velocity.y;
    }

    // The lead eases in game time: half a second of slow motion moves it a fraction of the way,
    // so an aim is not pulled about.
    t.time().SetTimeScale(0.05f);
    body.SetVelocity({0, -5});
    t.Step(30);
    EXPECT_GT(lead().y, 0.7f);
    EXPECT_LT(lead().y, 1.0f);
    t.time().SetTimeScale(1.0f);

    // The target dies (at the end of the frame): the view stays where it was, lead and all.
    t.scene().Destroy(*ball);
    t.Step(1);
    const glm::vec3 held = follow->ViewPoint();
    t.Step(60);
    EXPECT_NEAR(glm::distance(follow->ViewPoint(), held), 0.0f, 1e-4f);
    EXPECT_NEAR(glm::distance(glm::vec2(cam->transform().position()), glm::vec2(held)), 0.0f,
                0.02f);

    // A target without a body (the start point) lets the lead go.
    follow->SetFollow(&rest->transform());
    t.Step(90);
    EXPECT_NEAR(glm::length(follow->lead()), 0.0f, 0.01f);
    EXPECT_NEAR(glm::distance(glm::vec2(cam->transform().position()), glm::vec2(1, 1)), 0.0f,
                0.02f);
}
