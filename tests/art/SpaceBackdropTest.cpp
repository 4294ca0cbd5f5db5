// The sky's richer look: what it adds, and where a renderer draws it.
#include <gtest/gtest.h>

#include <vector>

#include "art/SpaceBackdrop.h"

namespace {

struct Sky {
    int stars = 0;  // in the frame itself
    int veils = 0;  // screen-sized lights
    int veilsInGlow = 0;
};

Sky Decorated(float glow) {
    const SpaceBackdrop sky({0.05f, 0.04f, 0.12f, 1.0f});
    ComposerView view;
    view.screen = {1080, 1920};
    view.glow = glow;
    view.realTime = 12.5;
    std::vector<DrawCommand> out;
    sky.Decorate(view, out);
    Sky seen;
    for (const DrawCommand& c : out) {
        if (c.size.x < 0.2f * static_cast<float>(view.screen.y)) {
            seen.stars += c.glowLayer ? 0 : 1;
            continue;
        }
        ++seen.veils;
        seen.veilsInGlow += c.glowLayer ? 1 : 0;
    }
    return seen;
}

}  // namespace

TEST(SpaceBackdrop, TheRichSkysVeilsGoIntoTheGlowLayerAndThePlainSkyHasNone) {
    const Sky rich = Decorated(0.5f), plain = Decorated(0.1f);
    // Half a screen wide and soft all over: drawn at full resolution they cost a software
    // frame several times what everything else does.
    EXPECT_EQ(rich.veils, SpaceBackdrop::kVeils);
    EXPECT_EQ(rich.veilsInGlow, rich.veils);
    EXPECT_EQ(plain.veils, 0);
    // The stars stay sharp, in the frame.
    EXPECT_GT(rich.stars, plain.stars);
    EXPECT_GT(plain.stars, 0);
}
