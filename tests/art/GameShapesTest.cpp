// The ball's shapes: each its own silhouette, each with a glow of its own outline.
#include <gtest/gtest.h>

#include <cmath>
#include <set>

#include "art/GameShapes.h"
#include "platform/render/ShapeLibrary.h"
#include "platform/render/ShapeRaster.h"
#include "support/GameSession.h"

namespace {

constexpr int kSize = 64;

/// Alpha, 0 to 1, of the pixel under box point `p` ([-1, 1] squared, y up).
float AlphaAt(const SpriteTexture& t, glm::vec2 p) {
    const int col = std::clamp(static_cast<int>((p.x + 1.0f) * 0.5f * kSize), 0, kSize - 1);
    const int row = std::clamp(static_cast<int>((1.0f - p.y) * 0.5f * kSize), 0, kSize - 1);
    uint8_t r, g, b, a;
    ShapeRaster::Unpack(t.pixels[static_cast<size_t>(row * kSize + col)], r, g, b, a);
    return a / 255.0f;
}

}  // namespace

TEST(GameShapes, EveryBallShapeIsItsOwnSilhouetteWithAHaloOfItsOutline) {
    const Content& content = GameSession::SharedContent();
    const ShapeLibrary& library = ShapeLibrary::Global();
    std::set<std::vector<uint32_t>> silhouettes;
    std::set<uint16_t> halos;
    for (const Sprite& s : content.playerSprite) {
        silhouettes.insert(library.Paint(s.shape, kSize).pixels);
        if (s.shape == BuiltinShapes::kCircle) {
            EXPECT_EQ(library.HaloOf(s.shape), BuiltinShapes::kGlow) << "a round glow for a ball";
            continue;
        }
        halos.insert(library.HaloOf(s.shape).index);
    }
    EXPECT_EQ(silhouettes.size(), content.playerSprite.size()) << "no two shapes alike";
    EXPECT_EQ(halos.size(), content.playerSprite.size() - 1) << "a halo of its own for each";
    EXPECT_EQ(halos.count(BuiltinShapes::kGlow.index), 0u);
    // Every shape the ladder unlocks is one the ball can wear.
    for (const Challenge& c : content.challenges)
        EXPECT_LT(c.itemweight, static_cast<int>(content.playerSprite.size())) << c.UnlockName;
}

TEST(GameShapes, AStarsHaloReachesFurtherAlongItsPointsThanBetweenThem) {
    const ShapeLibrary& library = ShapeLibrary::Global();
    const SpriteTexture halo = library.Paint(library.HaloOf(GameShapes::Get().Star), kSize);
    const SpriteTexture round = library.Paint(BuiltinShapes::kGlow, kSize);
    // Straight up is a point of the star; 36 degrees round from it, the notch between two.
    const float r = 0.55f;
    const glm::vec2 tip{0.0f, r};
    const glm::vec2 notch{r * std::sin(0.6283f), r * std::cos(0.6283f)};
    EXPECT_GT(AlphaAt(halo, tip), AlphaAt(halo, notch) + 0.05f);
    EXPECT_NEAR(AlphaAt(round, tip), AlphaAt(round, notch), 0.02f) << "the round glow does not";
}
