/*
 * Checks the list of draw commands built from a scene, covering the sprites of the world, their
 * halos, the vibration pulse and the UI. Each test loads a scene, steps a frame so that cameras
 * and layout are up to date, and passes CurrentView to Compose. The commands are then filtered by
 * kind and compared in order, since their order is the drawing order. Sizes and positions are in
 * screen pixels, with y running down.
 */
#include <gtest/gtest.h>

#include "platform/camera/Camera.h"
#include "platform/camera/FollowCamera.h"
#include "platform/device/Vibration.h"
#include "platform/render/FrameComposer.h"
#include "platform/render/PostVolume.h"
#include "platform/render/SpriteRenderer.h"
#include "support/TestEngine.h"
#include "support/UiBuilder.h"

namespace {

// Keeps the order of the commands and leaves out the glow shapes, so tests can index sprites
// without counting halos.
std::vector<DrawCommand> WorldShapes(const std::vector<DrawCommand>& all) {
    std::vector<DrawCommand> out;
    for (const DrawCommand& c : all)
        if (c.kind == DrawKind::Shape && c.shape != BuiltinShapes::kGlow) out.push_back(c);
    return out;
}

// Position and roll go on the rig, while the tagged camera object is left untouched; the view has
// to pick up the roll through FollowCamera. Damping is zero so that the camera is in place after a
// single frame instead of easing towards it.
GameObject& AddCamera(Scene& s, glm::vec2 at, float halfHeight, float roll) {
    GameObject& rig = s.CreateObject("Rig");
    rig.transform().SetPosition({at, -10.0f});
    rig.transform().SetAngleZ(roll);
    rig.AddComponent<FollowCamera>(halfHeight).SetDamping(0.0f);
    GameObject& eye = s.CreateObject("Main Camera");
    eye.SetTag("MainCamera");
    eye.AddComponent<Camera>(halfHeight);
    return eye;
}

// Sprites of equal order are drawn in the order of these calls, so the sequence of calls in a test
// matters. The component is returned so that a caller can disable it or reach its object.
SpriteRenderer& AddSprite(Scene& s, glm::vec2 at, glm::vec4 colour, int order = 0) {
    GameObject& o = s.CreateObject("Sprite");
    o.transform().SetPosition({at, 0.0f});
    return o.AddComponent<SpriteRenderer>(
        SpriteDef{.color = colour, .size = glm::vec2(0.5f), .order = order});
}

}  // namespace

TEST(FrameComposer, DrawsTheWorldThroughTheMainCameraItsZoomAndRoll) {
    TestEngine t;
    GameObject* sprite = nullptr;
    t.Load([&](Scene& s) {
        AddCamera(s, {2.0f, 3.0f}, 4.0f, 30.0f);
        sprite = &AddSprite(s, {3.0f, 5.0f}, glm::vec4(1.0f)).gameObject();
        sprite->transform().SetAngleZ(10.0f);
        sprite->transform().SetLocalScale({2.0f, 3.0f, 1.0f});
    });
    t.Step();
    FrameComposer composer;
    const auto shapes = WorldShapes(composer.Compose(FrameComposer::CurrentView()));
    ASSERT_EQ(shapes.size(), 1u);
    const glm::vec3 screen = Camera::main()->WorldToScreenPoint({3.0f, 5.0f, 0.0f});
    const float h = static_cast<float>(t.engine().screen().height());
    EXPECT_NEAR(shapes[0].centre.x, screen.x, 1e-3f);
    // WorldToScreenPoint measures y up from the bottom and the commands measure it down from the
    // top, hence the subtraction from the height.
    EXPECT_NEAR(shapes[0].centre.y, h - screen.y, 1e-3f);
    // A half height of 4 makes the screen 8 world units tall, which gives the pixels per unit.
    const float ppu = h / 8.0f;
    EXPECT_NEAR(shapes[0].size.x, 0.5f * 2.0f * ppu, 1e-3f);
    EXPECT_NEAR(shapes[0].size.y, 0.5f * 3.0f * ppu, 1e-3f);
    // Screen angles turn clockwise: the camera's roll turns the world the other way.
    EXPECT_NEAR(shapes[0].angle, 30.0f - 10.0f, 1e-3f);
}

TEST(FrameComposer, DrawsByOrderThenAgeAndOnlyWhatIsShown) {
    TestEngine t;
    t.Load([&](Scene& s) {
        AddCamera(s, {0.0f, 0.0f}, 5.0f, 0.0f);
        // The red sprite is created first but has the highest order, so it must come last. Green
        // and blue share order 0 and keep their order of creation.
        AddSprite(s, {0, 0}, {1, 0, 0, 1}, 2);
        AddSprite(s, {0, 0}, {0, 1, 0, 1}, 0);
        AddSprite(s, {0, 0}, {0, 0, 1, 1}, 0);
        AddSprite(s, {0, 0}, {1, 1, 0, 1}, 0).SetEnabled(false);
        AddSprite(s, {0, 0}, {0, 1, 1, 1}, -1).gameObject().SetActive(false);
        AddSprite(s, {0, 0}, {1, 0, 1, 0}, 1);   // fully transparent
        AddSprite(s, {40, 0}, {1, 1, 1, 1}, 1);  // far off screen
    });
    t.Step();
    FrameComposer composer;
    const auto shapes = WorldShapes(composer.Compose(FrameComposer::CurrentView()));
    ASSERT_EQ(shapes.size(), 3u);
    EXPECT_EQ(shapes[0].colour, glm::vec4(0, 1, 0, 1));
    EXPECT_EQ(shapes[1].colour, glm::vec4(0, 0, 1, 1));
    EXPECT_EQ(shapes[2].colour, glm::vec4(1, 0, 0, 1));
    // Only the sprite beyond the screen edge counts as culled. The disabled, inactive and
    // transparent ones are skipped without being counted.
    EXPECT_EQ(composer.culled(), 1);
}

TEST(FrameComposer, HalosAreAsStrongAsThePostVolumesWeight) {
    for (float weight : {0.0f, 0.1f, 0.5f, 1.0f}) {
        TestEngine t;
        t.Load([&](Scene& s) {
            AddCamera(s, {0.0f, 0.0f}, 5.0f, 0.0f);
            AddSprite(s, {0, 0}, {1.0f, 0.2f, 0.2f, 0.8f});
            AddSprite(s, {1, 0}, {0.02f, 0.02f, 0.05f, 1.0f});  // a dark thing does not glow
            s.CreateObject("GV").AddComponent<PostVolume>(weight);
        });
        t.Step();
        FrameComposer composer;
        std::vector<DrawCommand> halos;
        for (const DrawCommand& c : composer.Compose(FrameComposer::CurrentView()))
            if (c.glowLayer) halos.push_back(c);
        // At weight zero there must be no halo commands at all, not merely invisible ones.
        if (weight == 0.0f) {
            EXPECT_TRUE(halos.empty());
            continue;
        }
        ASSERT_EQ(halos.size(), 1u) << weight;
        EXPECT_EQ(halos[0].blend, DrawBlend::Additive);
        // The halo's alpha is the product of the sprite's own alpha, the weight and the constant:
        // at weight 0.5 it is 0.4 times kHaloAlpha.
        EXPECT_NEAR(halos[0].colour.a, 0.8f * weight * FrameComposer::kHaloAlpha, 1e-5f);
    }
}

TEST(FrameComposer, AVibrationWithoutHapticsPulsesTheView) {
    TestEngine t;
    t.Load([&](Scene& s) {
        AddCamera(s, {0.0f, 0.0f}, 5.0f, 0.0f);
        AddSprite(s, {1, 1}, glm::vec4(1.0f));
    });
    t.Step();
    FrameComposer composer;
    const float before = WorldShapes(composer.Compose(FrameComposer::CurrentView()))[0].size.x;
    Vibration::Current().Vibrate();
    // Taken before another frame passes, while the pulse is still at its full value of 1. The view
    // carries the pulse, so composing with it enlarges the sprite by the whole kPulseZoom.
    const ComposerView pulsing = FrameComposer::CurrentView();
    EXPECT_FLOAT_EQ(pulsing.pulse, 1.0f);
    EXPECT_NEAR(WorldShapes(composer.Compose(pulsing))[0].size.x,
                before * (1.0f + FrameComposer::kPulseZoom), 1e-3f);
    t.Step(20);  // a third of a second later the pulse is over
    EXPECT_FLOAT_EQ(WorldShapes(composer.Compose(FrameComposer::CurrentView()))[0].size.x, before);
}

TEST(FrameComposer, TheUiShowsButtonStatesFillsAndLabels) {
    TestEngine t;
    Button* disabled = nullptr;
    t.Load([&](Scene& s) {
        using namespace ui_test;
        GameObject& canvas = AddCanvas(s);
        disabled = &AddButton(s, canvas, "Store", Box({0, 0}, {200, 100}));
        disabled->SetInteractable(false);
        AddImage(s, canvas, "Bar", Box({0, 200}, {400, 50}),
                 ImageDef{.type = ImageType::Filled, .fillAmount = 0.25f});
        AddImage(s, canvas, "Ring", Box({0, 300}, {100, 100}),
                 ImageDef{.sprite = {BuiltinShapes::kCircle, nullptr},
                          .type = ImageType::Filled,
                          .fillMethod = FillMethod::Radial360,
                          .fillAmount = 0.6f});
        // A Text without content must add no command, so the five elements give only four.
        AddElement(s, canvas, "Empty", Box({0, 400}, {100, 100})).AddComponent<Text>();
        AddElement(s, canvas, "Label", Box({0, 500}, {300, 100}))
            .AddComponent<Text>(TextDef{.text = "Level 1", .fontSize = 40.0f});
    });
    t.Step();
    FrameComposer composer;
    std::vector<DrawCommand> ui;
    for (const DrawCommand& c : composer.Compose(FrameComposer::CurrentView()))
        if (c.kind == DrawKind::Rect || c.kind == DrawKind::RadialFill || c.kind == DrawKind::Text)
            ui.push_back(c);
    // The checks below index the list by order of creation: button, bar, ring, label. A wrong
    // count has to stop the test here.
    ASSERT_EQ(ui.size(), 4u);
    EXPECT_EQ(ui[0].colour, disabled->disabledTint);
    // A quarter of the bar, from the left, and the matching quarter of its picture.
    const float scale = t.engine().ui().drawList()[1].rect->screenScale().x;
    // 0.25 of the bar's 400 units is 100. The source rectangle shrinks by the same share, so the
    // picture is cut off and not squeezed.
    EXPECT_NEAR(ui[1].size.x, 100.0f * scale, 1e-3f);
    EXPECT_NEAR(ui[1].source.z, 0.25f, 1e-6f);
    EXPECT_EQ(ui[2].kind, DrawKind::RadialFill);
    EXPECT_FLOAT_EQ(ui[2].fill, 0.6f);
    EXPECT_EQ(ui[3].kind, DrawKind::Text);
    EXPECT_NEAR(ui[3].fontPixels, 40.0f * scale, 1e-3f);
}
