/*
 * Builds the whole game scene at a range of screen sizes and checks that what the camera shows and
 * what the HUD lays out agree. Each case makes a fresh session, sets the size, then steps two
 * frames before reading anything. World positions go through the main camera into screen pixels,
 * where they can be compared with the UI's screen rectangles.
 */
#include <gtest/gtest.h>

#include "platform/camera/Camera.h"
#include "platform/physics/BoxCollider2D.h"
#include "platform/storage/MemoryStore.h"
#include "platform/ui/RectTransform.h"
#include "platform/ui/Text.h"
#include "support/GameSession.h"
#include "ui/SideSpace.h"

namespace {

struct ScreenSize {
    int width, height;
};

}  // namespace

TEST(GameScene, ThePlayColumnWithItsSideBordersFitsEveryPortraitScreen) {
    const Tunables& tunables = GameSession::SharedContent().tunables;
    const ScreenSize sizes[] = {{390, 844}, {360, 800}, {540, 960}, {1080, 1920}, {768, 1024}};
    for (const ScreenSize size : sizes) {
        SCOPED_TRACE(testing::Message() << size.width << " x " << size.height);
        GameSession g;
        g.t.engine().screen().SetSize(size.width, size.height);
        g.Step(2);
        const Camera& camera = *Camera::main();
        // Of the sizes above, 390 x 844 (0.462) and 360 x 800 (0.45) are narrower than 9:16 and
        // skip the exact size check. The small margin keeps 1080 x 1920 from failing the
        // comparison through rounding.
        const float aspect = static_cast<float>(size.width) / static_cast<float>(size.height);
        // Screens as wide as the reference phone and wider show the follow camera's own view.
        if (aspect >= 9.0f / 16.0f - 1e-4f) {
            EXPECT_FLOAT_EQ(camera.orthographicSize(), tunables.camera.halfHeight);
        }

        // The inner edge of each side border is on screen, with some of the border beside it.
        int sides = 0;
        for (const auto& o : g.t.scene().objects()) {
            if (o->name() != "DeathBorder") continue;
            const glm::vec2 box = o->GetComponent<BoxCollider2D>()->size();
            if (box.y < box.x) continue;  // the top and the bottom
            ++sides;
            const float x = o->transform().position().x;
            // The edge facing the play column: a border at x 3 and 1 wide gives 2.5, one at x -3
            // gives -2.5.
            const float inner = x > 0.0f ? x - 0.5f * box.x : x + 0.5f * box.x;
            const float screenX = camera.WorldToScreenPoint({inner, 0.0f, 0.0f}).x;
            EXPECT_GT(screenX, 1.0f) << "border at x " << x;
            EXPECT_LT(screenX, static_cast<float>(size.width) - 1.0f) << "border at x " << x;
        }
        // Without this count the loop would pass even if no border were found.
        EXPECT_EQ(sides, 2);

        // The bar's hit box still lies under the bar the HUD draws.
        const glm::vec3 box = g.t.scene().Find("XpHitBox")->transform().position();
        const glm::vec3 onScreen = camera.WorldToScreenPoint(box);
        const UiRect bar = g.t.scene().Find("XpBar")->GetComponent<RectTransform>()->screenRect();
        EXPECT_NEAR(onScreen.x, bar.center().x, 1.0f);
        EXPECT_NEAR(onScreen.y, bar.center().y, 1.0f);
        // Dividing the world width by the camera's pixel size gives screen pixels, the unit of the
        // bar's rectangle.
        const float boxWidth = tunables.xpBar.size.x / camera.pixelSize();
        EXPECT_NEAR(boxWidth, bar.size().x, 0.02f * bar.size().x);
    }
}

TEST(GameScene, TheSideCardsShowOnlyWhereTheyFitBesideThePlayColumnAndTellTheSavedFigures) {
    struct Case {
        ScreenSize size;
        bool shown;
    };
    // The change falls between 960 x 768 (ratio 1.25), where the cards stay hidden, and 1024 x 768
    // (1.33), where they show.
    const Case cases[] = {{{390, 844}, false}, {{768, 1024}, false}, {{960, 768}, false},
                          {{1024, 768}, true}, {{1280, 720}, true},  {{1920, 1080}, true}};
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << c.size.width << " x " << c.size.height);
        GameSession g(GameSession::StoreWith([](MemoryStore& s) {
            s.SetInt("Level", 7);
            s.SetInt("OrbsHit", 120);
        }));
        g.t.engine().screen().SetSize(c.size.width, c.size.height);
        g.Step(2);
        const SideSpace& side = *g.t.scene().FindObjectOfType<SideSpace>();
        // Both cards must agree with the case before the rest runs, since texts and places are
        // checked just where the cards show.
        ASSERT_EQ(side.Left->activeSelf(), c.shown);
        ASSERT_EQ(side.Right->activeSelf(), c.shown);
        if (!c.shown) continue;
        EXPECT_EQ(side.BestLevel->text(), "7");
        EXPECT_EQ(side.OrbsBurst->text(), "120");
        // Clear of the play column, whose edges the HUD's canvas keeps.
        const UiRect play = g.t.scene().Find("Canvas")->GetComponent<RectTransform>()->screenRect();
        for (const GameObject* card : {side.Left.get(), side.Right.get()}) {
            const UiRect r = card->GetComponent<RectTransform>()->screenRect();
            // Either side will do, and touching the column's edge still counts as clear.
            EXPECT_TRUE(r.max.x <= play.min.x || r.min.x >= play.max.x) << card->name();
            EXPECT_GE(r.min.x, 0.0f) << card->name();
            EXPECT_LE(r.max.x, static_cast<float>(c.size.width)) << card->name();
        }
    }
}
