#include <gtest/gtest.h>

#include "platform/camera/Camera.h"
#include "platform/physics/BoxCollider2D.h"
#include "platform/ui/RectTransform.h"
#include "support/GameSession.h"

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
            const float inner = x > 0.0f ? x - 0.5f * box.x : x + 0.5f * box.x;
            const float screenX = camera.WorldToScreenPoint({inner, 0.0f, 0.0f}).x;
            EXPECT_GT(screenX, 1.0f) << "border at x " << x;
            EXPECT_LT(screenX, static_cast<float>(size.width) - 1.0f) << "border at x " << x;
        }
        EXPECT_EQ(sides, 2);

        // The bar's hit box still lies under the bar the HUD draws.
        const glm::vec3 box = g.t.scene().Find("XpHitBox")->transform().position();
        const glm::vec3 onScreen = camera.WorldToScreenPoint(box);
        const UiRect bar = g.t.scene().Find("XpBar")->GetComponent<RectTransform>()->screenRect();
        EXPECT_NEAR(onScreen.x, bar.center().x, 1.0f);
        EXPECT_NEAR(onScreen.y, bar.center().y, 1.0f);
        const float boxWidth = tunables.xpBar.size.x / camera.pixelSize();
        EXPECT_NEAR(boxWidth, bar.size().x, 0.02f * bar.size().x);
    }
}
