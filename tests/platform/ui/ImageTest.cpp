/*
 * Checks how a filled image turns its fill amount into the rectangle to draw. The amount is stored
 * as set and limited to the range 0 to 1 only when drawn, with NaN drawn as empty. The images are
 * built straight from an ImageDef, so no engine, scene or canvas is needed.
 */
#include <gtest/gtest.h>

#include <cmath>
#include <limits>

#include "platform/ui/Image.h"

TEST(Image, FillIsClampedWhenDrawn) {
    struct Case {
        float set;
        float drawn;
    };
    const float inf = std::numeric_limits<float>::infinity();
    const Case cases[] = {{-0.5f, 0.0f},
                          {0.0f, 0.0f},
                          {0.25f, 0.25f},
                          {1.0f, 1.0f},
                          {1.7f, 1.0f},
                          // 0 / 0 and 1 / 0, as a bar over a challenge with no target gives.
                          {NAN, 0.0f},
                          {inf, 1.0f},
                          {-inf, 0.0f}};
    for (const Case& c : cases) {
        Image image(ImageDef{.type = ImageType::Filled, .fillAmount = c.set});
        EXPECT_EQ(image.drawnFillAmount(), c.drawn) << c.set;
        // The value as set is kept: the bar shows the next value the game gives it.
        if (!std::isnan(c.set)) {
            // NaN is left out because it compares unequal even to itself.
            EXPECT_EQ(image.fillAmount(), c.set);
        }
    }
}

TEST(Image, FilledRectGrowsFromItsOrigin) {
    // The bar is 200 wide and 20 high, so a quarter across is 50 and half the height is 10.
    const UiRect bar{{100, 10}, {300, 30}};
    struct Case {
        const char* what;
        FillMethod method;
        // Origin 0 fills from the left or the bottom; 1 fills a horizontal bar from the right, so
        // a quarter starts at 300 - 50 = 250.
        int origin;
        float amount;
        UiRect drawn;
    };
    const Case cases[] = {
        {"quarter from the left", FillMethod::Horizontal, 0, 0.25f, {{100, 10}, {150, 30}}},
        {"quarter from the right", FillMethod::Horizontal, 1, 0.25f, {{250, 10}, {300, 30}}},
        {"half from the bottom", FillMethod::Vertical, 0, 0.5f, {{100, 10}, {300, 20}}},
        {"overfull stays inside the bar", FillMethod::Horizontal, 0, 3.0f, bar},
        {"negative draws nothing", FillMethod::Horizontal, 0, -1.0f, {{100, 10}, {100, 30}}},
        {"radial is cut by the renderer", FillMethod::Radial360, 0, 0.25f, bar},
    };
    for (const Case& c : cases) {
        Image image(ImageDef{.type = ImageType::Filled,
                             .fillMethod = c.method,
                             .fillOrigin = c.origin,
                             .fillAmount = c.amount});
        EXPECT_EQ(image.FilledRect(bar), c.drawn) << c.what;
    }
    // The type is left at its default, so an amount of 0.1 must not shrink the rectangle.
    Image simple(ImageDef{.fillAmount = 0.1f});
    EXPECT_EQ(simple.FilledRect(bar), bar) << "a simple image ignores its fill";
}
