/*
 * Checks where a death wall's warning stripes stand, first from the numbers Place returns and then
 * from the sprites in a running game. Place is given a time and a stretch of the wall, measured
 * from its centre, and fills an array with positions and alphas in ascending order. The tests hold
 * these to even spacing, to the wall's ends and to a steady march. The second test projects the
 * camera onto each wall to tell which stripes may show.
 */
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <vector>

#include "hazards/DeathWall.h"
#include "platform/camera/Camera.h"
#include "platform/render/SpriteRenderer.h"
#include "support/GameSession.h"

namespace {

std::vector<DeathWall*> Walls(GameSession& g) {
    std::vector<DeathWall*> walls;
    g.t.scene().FindObjectsOfType(walls);
    return walls;
}

/// The wall of the shipped field that runs along `along` and is longest that way.
DeathWall& Longest(GameSession& g, glm::vec2 along) {
    DeathWall* best = nullptr;
    // The direction is compared exactly, so a wall that runs along the opposite vector does not
    // count.
    for (DeathWall* w : Walls(g))
        if (w->Along == along && (!best || w->Length > best->Length)) best = w;
    EXPECT_NE(best, nullptr);
    return *best;
}

}  // namespace

TEST(DeathWall, StripesFillTheSeenPartOfTheWallInsideItsEndsAndMarchOn) {
    GameSession g;
    g.Step();
    struct Case {
        const char* what;
        glm::vec2 along;
        float from, to;  // the view along the wall, from its centre
    };
    for (const Case& c : {Case{"a short wall seen whole", {1, 0}, -40.0f, 40.0f},
                          Case{"a long wall's middle", {0, 1}, -3.0f, 4.5f},
                          Case{"a long wall's end in view", {0, 1}, 30.0f, 60.0f},
                          Case{"a long wall's far end", {0, 1}, -60.0f, -30.0f}}) {
        const DeathWall& wall = Longest(g, c.along);
        const float half = 0.5f * wall.Length;
        // Over a whole period of the march, and a while on.
        for (int step = 0; step <= 40; ++step) {
            // Steps 0 to 39 sample the first two seconds every 0.05, and the last one jumps to 102
            // to catch drift over a long run.
            const float t = 0.05f * static_cast<float>(step) + (step == 40 ? 100.0f : 0.0f);
            // There is room for as many entries as the wall has stripes. Only the first n that
            // Place reports are meaningful.
            std::vector<DeathWall::Placed> placed(wall.Stripes.size());
            const int n =
                wall.Place(t, c.from, c.to, placed.data(), static_cast<int>(placed.size()));
            ASSERT_GT(n, 0) << c.what;
            // Where stripes can stand: seen in part, on the wall whole.
            const float lo = std::max(c.from - wall.StripeReach, -half + wall.StripeReach);
            // With a half length of 10, a reach of 1 and a view from -3 to 4.5, stripes may stand
            // from -4 to 5.5. Near an end the wall's own limit of 9 takes over.
            const float hi = std::min(c.to + wall.StripeReach, half - wall.StripeReach);
            // A gap of a whole spacing at either end would mean that one more stripe had fitted
            // and was left out.
            EXPECT_LT(placed[0].at - lo, wall.Spacing + 1e-4f) << c.what << ", gap at the start";
            EXPECT_LT(hi - placed[n - 1].at, wall.Spacing + 1e-4f) << c.what << ", gap at the end";
            for (int i = 0; i < n; ++i) {
                EXPECT_GE(placed[i].at, lo - 1e-4f) << c.what;
                EXPECT_LE(placed[i].at, hi + 1e-4f) << c.what;
                if (i > 0) {
                    EXPECT_NEAR(placed[i].at - placed[i - 1].at, wall.Spacing, 1e-4f);
                }
                // Full strength but within half a spacing of an end.
                const float room = half - wall.StripeReach - std::abs(placed[i].at);
                if (room >= 0.5f * wall.Spacing) {
                    EXPECT_EQ(placed[i].alpha, 1.0f) << c.what;
                }
                // Between a quarter and half a spacing from the limit nothing is asserted, so the
                // exact shape of the fade stays free.
                if (room < 0.25f * wall.Spacing) {
                    EXPECT_LT(placed[i].alpha, 0.5f) << c.what;
                }
            }
            // A moment later every stripe has moved on by the march, not jumped.
            std::vector<DeathWall::Placed> later(placed.size());
            const float dt = 0.2f;
            const int m =
                wall.Place(t + dt, c.from, c.to, later.data(), static_cast<int>(later.size()));
            ASSERT_GT(m, 0);
            // The first stripe in view may be a different one by now, so the shift is known only
            // up to whole spacings. Adding ten of them keeps the argument of fmod positive.
            const float moved =
                std::fmod(later[0].at - placed[0].at + 10.0f * wall.Spacing, wall.Spacing);
            // Both sides are folded to the shorter way round. With a spacing of 2 and a march of
            // 0.3, a remainder of 0.3 or 1.7 counts as 0.3, so the direction of the march is not
            // checked.
            EXPECT_NEAR(std::min(moved, wall.Spacing - moved),
                        std::min(DeathWall::kMarch * dt, wall.Spacing - DeathWall::kMarch * dt),
                        1e-3f)
                << c.what;
        }
    }
    const DeathWall& wall = Longest(g, {0, 1});
    std::vector<DeathWall::Placed> placed(wall.Stripes.size());
    // The wall ends at 0.5 of its length and this view starts at 0.6. The reach shifts both limits
    // alike, so no position is left between them.
    EXPECT_EQ(wall.Place(0.5f, 0.6f * wall.Length, wall.Length, placed.data(),
                         static_cast<int>(placed.size())),
              0)
        << "a view past the wall's end shows none of its stripes";
}

TEST(DeathWall, InTheGameOnlyTheStripesInTheCamerasViewShow) {
    GameSession g;
    g.Step(30);
    const Camera* camera = Camera::main();
    ASSERT_NE(camera, nullptr);
    const float h = camera->orthographicSize(), w = h * camera->aspect();
    // Half the view's diagonal plus a margin of 1, which bounds the view along a wall of any
    // direction.
    const float reach = std::sqrt(h * h + w * w) + 1.0f;
    for (DeathWall* wall : Walls(g)) {
        const glm::vec2 at = glm::vec2(wall->transform().position());
        // The camera's offset from the wall's centre, measured along the wall. The distance across
        // it plays no part in the checks below.
        const float eye = glm::dot(glm::vec2(camera->transform().position()) - at, wall->Along);
        int shown = 0;
        for (const Ref<SpriteRenderer>& ref : wall->Stripes) {
            const SpriteRenderer* stripe = ref.get();
            ASSERT_NE(stripe, nullptr);
            // Stripes not in use stay in the list with zero alpha, and their positions mean
            // nothing here.
            if (stripe->color().a <= 0.0f) continue;
            ++shown;
            const float along =
                glm::dot(glm::vec2(stripe->transform().position()) - at, wall->Along);
            EXPECT_LE(std::abs(along), 0.5f * wall->Length - wall->StripeReach + 1e-3f)
                << "a stripe stands past the wall's end";
            EXPECT_LE(std::abs(along - eye), reach + wall->StripeReach) << "a stripe out of view";
        }
        // Without this the loop would pass on a wall that shows no stripe at all.
        EXPECT_GT(shown, 0);
        // A wall many screens long shows a screen's worth.
        if (wall->Length > 6.0f * reach) {
            // The view spans about two reaches, at most a third of a wall longer than six, so
            // fewer than half of the stripes can be needed.
            EXPECT_LT(shown, static_cast<int>(wall->Stripes.size()) / 2);
        }
    }
}
