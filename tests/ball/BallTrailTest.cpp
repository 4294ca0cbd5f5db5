/*
 * Steps a ball along a straight line, one position per frame, then reads the trail's dots back as
 * the ball's children. Their places must replay the ball's earlier positions, and their alpha must
 * fall from each dot to the next.
 */
#include <gtest/gtest.h>

#include <vector>

#include "ball/BallTrail.h"
#include "platform/render/SpriteRenderer.h"
#include "support/TestEngine.h"

TEST(BallTrail, DotsFollowThePathBehindAMovingBallFainterTowardTheTail) {
    TestEngine t;
    GameObject* ball = nullptr;
    t.Load([&](Scene& s) {
        ball = &s.CreateObject("Ball");
        ball->AddComponent<SpriteRenderer>(SpriteDef{.color = {0.2f, 0.5f, 1.0f, 1.0f}});
        ball->AddComponent<BallTrail>();
    });
    // The ball ends at x = 1.9, so dot 1 is expected at 1.8 and dot 2 at 1.7.
    for (int i = 0; i < 20; ++i) {
        ball->transform().SetPosition({0.1f * static_cast<float>(i), 0.0f, 0.0f});
        t.Step();
    }
    std::vector<GameObject*> dots;
    for (GameObject* child : ball->children()) dots.push_back(child);
    ASSERT_EQ(dots.size(), static_cast<size_t>(BallTrail::kDots));
    // Dot i is where the ball was i frames ago: further back, and fainter, down the tail.
    for (size_t i = 1; i < dots.size(); ++i) {
        EXPECT_NEAR(dots[i]->transform().position().x, 1.9f - 0.1f * static_cast<float>(i), 1e-4f);
        EXPECT_LT(dots[i]->GetComponent<SpriteRenderer>()->color().a,
                  dots[i - 1]->GetComponent<SpriteRenderer>()->color().a);
    }
    // Only red, green and blue are compared, because alpha is what fades.
    EXPECT_EQ(glm::vec3(dots[0]->GetComponent<SpriteRenderer>()->color()),
              glm::vec3(0.2f, 0.5f, 1.0f));
}
