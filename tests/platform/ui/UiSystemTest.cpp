/*
 * Checks screen rectangles, pointer hits, clicks and the draw list of the UI by running small
 * scenes through a real engine and comparing the results with numbers worked out by hand. Every
 * test builds its own engine, sets the screen size, loads an empty scene and adds a canvas before
 * the elements under it. Rectangles and the draw list are read after a Step, while pointer queries
 * are also made between Steps, since they have to answer from the hierarchy as it stands.
 * Coordinates are screen pixels with y growing upward from the bottom-left corner.
 */
#include <gtest/gtest.h>

#include "platform/input/Input.h"
#include "platform/ui/CanvasGroup.h"
#include "platform/ui/UiSystem.h"
#include "support/TestEngine.h"
#include "support/UiBuilder.h"

using namespace ui_test;

namespace {

// Compares edge by edge with a small tolerance, because positions pass through float scales such
// as 1080/1920 that need not come out exact. The failing line is always inside this helper, so
// what is the only hint at which case of a table went wrong.
void ExpectRect(const UiRect& r, glm::vec2 min, glm::vec2 max, const char* what) {
    EXPECT_NEAR(r.min.x, min.x, 1e-3f) << what;
    EXPECT_NEAR(r.min.y, min.y, 1e-3f) << what;
    EXPECT_NEAR(r.max.x, max.x, 1e-3f) << what;
    EXPECT_NEAR(r.max.y, max.y, 1e-3f) << what;
}

}  // namespace

// The size is added to the span between the anchors, and the position moves the pivot away from
// its anchor point. The stretched case is 1080 - 30 = 1050 wide with its centre at 540 - 5 = 535,
// so it runs from 10 to 1060. In the corner case the pivot lands on (1080 - 20, 1920 - 30) =
// (1060, 1890), and the rectangle reaches 200 left and 100 down from there, to (860, 1790).
TEST(UiSystem, ScreenRectanglesFollowAnchorsPivotSizeAndPosition) {
    struct Case {
        const char* what;
        RectDef rect;
        glm::vec2 min;
        glm::vec2 max;
    };
    // The default screen is the reference resolution: canvas units are pixels.
    const Case cases[] = {
        {"centred 100 x 100", RectDef{}, {490, 910}, {590, 1010}},
        {"stretched, inset 10 left and 20 right",
         {.anchorMin = glm::vec2(0.0f),
          .anchorMax = glm::vec2(1.0f),
          .size = {-30, 0},
          .position = {-5, 0}},
         {10, 0},
         {1060, 1920}},
        {"top right corner, pivot top right",
         {.anchorMin = {1, 1},
          .anchorMax = {1, 1},
          .pivot = {1, 1},
          .size = {200, 100},
          .position = {-20, -30}},
         {860, 1790},
         {1060, 1890}},
        {"bar along the bottom, 80 high",
         {.anchorMin = {0, 0},
          .anchorMax = {1, 0},
          .pivot = {0.5f, 0},
          .size = {0, 80},
          .position = {0, 0}},
         {0, 0},
         {1080, 80}},
    };
    for (const Case& c : cases) {
        TestEngine t;
        t.engine().screen().SetSize(1080, 1920);  // one reference unit per pixel
        t.Load([](Scene&) {});
        GameObject& canvas = AddCanvas(t.scene());
        GameObject& e = AddImage(t.scene(), canvas, "E", c.rect);
        t.Step();
        ExpectRect(e.GetComponent<RectTransform>()->screenRect(), c.min, c.max, c.what);
    }
}

TEST(UiSystem, ChildrenArePlacedInsideTheirParentAndScaleWithIt) {
    TestEngine t;
    t.engine().screen().SetSize(1080, 1920);  // one reference unit per pixel
    t.Load([](Scene&) {});
    GameObject& canvas = AddCanvas(t.scene());
    GameObject& panel = AddImage(t.scene(), canvas, "Panel", RectDef{.size = {500, 500}});
    // The box is measured from the panel's bottom-left corner, not the canvas's, so its (0, 0)
    // lands on the screen at (290, 710).
    GameObject& child = AddImage(t.scene(), panel, "Child", Box({0, 0}, {100, 50}));
    t.Step();
    ExpectRect(panel.GetComponent<RectTransform>()->screenRect(), {290, 710}, {790, 1210}, "panel");
    ExpectRect(child.GetComponent<RectTransform>()->screenRect(), {290, 710}, {390, 760}, "child");

    // A panel grown to twice its size about its centre takes its children along.
    panel.transform().SetLocalScale({2, 2, 1});
    // Layout is redone in the Step. The panel's half size grows from 250 to 500 around the unmoved
    // centre (540, 960), which puts its corner at (40, 460), and the child's 100 x 50 becomes 200
    // x 100 from that corner.
    t.Step();
    ExpectRect(panel.GetComponent<RectTransform>()->screenRect(), {40, 460}, {1040, 1460},
               "scaled panel");
    ExpectRect(child.GetComponent<RectTransform>()->screenRect(), {40, 460}, {240, 560},
               "child of scaled panel");
    // The child's own local scale is untouched; the 2 is inherited from the panel.
    EXPECT_EQ(Must(child.GetComponent<RectTransform>()).screenScale(), glm::vec2(2.0f));
}

// Expand takes the smaller of width / 1080 and height / 1920, so the whole reference area fits;
// Width and Height use their one ratio whatever the other is. At 1080 x 2340 the ratios are 1 and
// 1.21875: Expand gives 1, Height gives 1.21875.
TEST(UiSystem, ReferenceResolutionScalesToTheScreen) {
    struct Case {
        const char* what;
        glm::ivec2 screen;
        CanvasMatch match;
        float scale;
        // Lays the canvas out in a centred strip 1080 units wide at the chosen scale, instead of
        // across the full screen. It only makes a difference where the screen is wider than that
        // strip.
        bool column = false;
        float left = 0.0f;  // the left edge of the area the canvas lays out in, in pixels
    };
    // For the column cases the left edge is half of what the strip leaves over. At 1536 x 2048 the
    // scale is 2048 / 1920 = 1.0667, the strip is 1080 * 1.0667 = 1152 wide, and (1536 - 1152) / 2
    // = 192 pixels stay free on each side.
    const Case cases[] = {
        {"half-size phone", {540, 960}, CanvasMatch::Expand, 0.5f},
        {"tall phone, expand matches width", {1080, 2340}, CanvasMatch::Expand, 1.0f},
        {"tall phone, match height", {1080, 2340}, CanvasMatch::Height, 2340.0f / 1920.0f},
        {"landscape window, expand matches height",
         {1920, 1080},
         CanvasMatch::Expand,
         1080.0f / 1920.0f},
        {"landscape window, match width", {1920, 1080}, CanvasMatch::Width, 1920.0f / 1080.0f},
        {"3:4 screen, in the play column",
         {1536, 2048},
         CanvasMatch::Expand,
         2048.0f / 1920.0f,
         true,
         (1536.0f - 1152.0f) / 2.0f},
        {"landscape window, in the play column",
         {1920, 1080},
         CanvasMatch::Expand,
         1080.0f / 1920.0f,
         true,
         (1920.0f - 607.5f) / 2.0f},
        {"a phone is the column", {540, 960}, CanvasMatch::Expand, 0.5f, true, 0.0f},
        {"a tall phone is wider than none", {1080, 2340}, CanvasMatch::Expand, 1.0f, true, 0.0f},
    };
    for (const Case& c : cases) {
        TestEngine t;
        t.Load([](Scene&) {});
        t.engine().screen().SetSize(c.screen.x, c.screen.y);
        GameObject& canvas = AddCanvas(t.scene(), {.match = c.match, .column = c.column});
        // A 200 x 100 button pinned to the top-left corner, 20 units in.
        GameObject& e = AddImage(t.scene(), canvas, "E",
                                 {.anchorMin = {0, 1},
                                  .anchorMax = {0, 1},
                                  .pivot = {0, 1},
                                  .size = {200, 100},
                                  .position = {20, -20}});
        t.Step();
        const float s = c.scale;
        EXPECT_NEAR(canvas.GetComponent<Canvas>()->scaleFactor(), s, 1e-5f) << c.what;
        if (s == 0.0f) {
            EXPECT_FALSE(t.engine().ui().IsPointerOverUI({0, 0})) << c.what;
            continue;
        }
        // It stays in the top-left corner of its area whatever the aspect.
        const float top = static_cast<float>(c.screen.y);
        const float x = c.left;
        // The offsets are in canvas units and so grow with the scale: the button starts 20 units
        // in from the left and top of its area and ends at 220 across and 120 down. On the
        // half-size phone that is x from 10 to 110 and y from 900 to 950.
        ExpectRect(e.GetComponent<RectTransform>()->screenRect(), {x + 20 * s, top - 120 * s},
                   {x + 220 * s, top - 20 * s}, c.what);
        // One unit inside the button's top-left corner, so the hit test has to use the same scale
        // and the same left edge as the drawn rectangle.
        EXPECT_TRUE(t.engine().ui().IsPointerOverUI({x + 21 * s, top - 21 * s})) << c.what;
        if (c.left > 0.0f) {
            EXPECT_FALSE(t.engine().ui().IsPointerOverUI({19 * s, top - 21 * s}))
                << c.what << ": nothing at the screen's own corner";
        }
    }
}

TEST(UiSystem, PointerIsOverUiOnlyOverCatchingElementsOfActivePanels) {
    TestEngine t;
    t.engine().screen().SetSize(1080, 1920);  // one reference unit per pixel
    t.Load([](Scene&) {});
    GameObject& canvas = AddCanvas(t.scene());
    GameObject& panel = AddImage(t.scene(), canvas, "Panel", Box({0, 0}, {500, 500}));
    GameObject& label = AddElement(t.scene(), canvas, "Label", Box({600, 0}, {200, 100}));
    label.AddComponent<Text>(TextDef{.text = "X3"});
    // Fader and glass are both fully transparent and differ in raycastTarget alone, which shows
    // that this flag, not the alpha, decides whether an image catches the pointer.
    GameObject& fader = AddImage(t.scene(), canvas, "Fader", Box({600, 600}, {200, 200}),
                                 {.colour = {0, 0, 0, 0}, .raycastTarget = false});
    GameObject& glass =
        AddImage(t.scene(), canvas, "Glass", Box({0, 600}, {200, 200}), {.colour = {1, 1, 1, 0}});
    UiSystem& ui = t.engine().ui();

    struct Probe {
        const char* what;
        glm::vec2 at;
        bool over;
    };
    const Probe probes[] = {
        {"on the panel", {250, 250}, true},
        {"on the panel's bottom-left pixel", {0, 0}, true},
        {"just past the panel's right edge", {500, 250}, false},
        {"on a label (labels let the pointer through)", {700, 50}, false},
        {"on a fader that does not catch the pointer", {700, 700}, false},
        {"on a transparent image that does", {100, 700}, true},
        {"on the empty field", {900, 1500}, false},
    };
    // No Step has run since the elements were added, so these answers cannot rest on rectangles
    // laid out by an earlier frame. A rectangle owns its lower edges but not its upper ones: x = 0
    // hits the panel and x = 500 misses it, so two elements side by side never both claim a pixel.
    for (const Probe& p : probes) EXPECT_EQ(ui.IsPointerOverUI(p.at), p.over) << p.what;

    // Answered from the current hierarchy, before any refresh: no stale rectangles.
    panel.SetActive(false);
    EXPECT_FALSE(ui.IsPointerOverUI({250, 250})) << "inactive panel";
    panel.SetActive(true);
    panel.GetComponent<Image>()->SetEnabled(false);
    EXPECT_FALSE(ui.IsPointerOverUI({250, 250})) << "disabled image";
    // Each switch is turned back on before the next one is tried, so that every miss has a single
    // cause.
    panel.GetComponent<Image>()->SetEnabled(true);
    canvas.GetComponent<Canvas>()->SetEnabled(false);
    EXPECT_FALSE(ui.IsPointerOverUI({250, 250})) << "disabled canvas";
    canvas.GetComponent<Canvas>()->SetEnabled(true);
    // Left to the end because it cannot be undone. The object is only removed when the frame ends,
    // yet it has to stop catching the pointer at once.
    t.scene().Destroy(panel);
    EXPECT_FALSE(ui.IsPointerOverUI({250, 250})) << "panel destroyed this frame";
    (void)fader;
    (void)glass;
}

TEST(UiSystem, HigherCanvasTakesThePointerAndDrawsLast) {
    TestEngine t;
    t.engine().screen().SetSize(1080, 1920);  // one reference unit per pixel
    t.Load([](Scene&) {});
    int top = 0, bottom = 0;
    // The overlay canvas is created first but sorts above.
    GameObject& overlay = AddCanvas(t.scene(), {.sortOrder = 10}, "Overlay");
    AddButton(t.scene(), overlay, "Skip", Box({0, 0}, {300, 300}), [&] { ++top; });
    GameObject& game = AddCanvas(t.scene(), {.sortOrder = 0}, "Game");
    AddButton(t.scene(), game, "Play", Box({0, 0}, {300, 300}), [&] { ++bottom; });
    t.Step();
    UiSystem& ui = t.engine().ui();
    ui.PointerDown({10, 10});
    ui.PointerUp({10, 10});
    t.Step();
    EXPECT_EQ(top, 1);
    EXPECT_EQ(bottom, 0);
    // An assertion that stops the test, since the lines below index the list. Canvases add no
    // entry of their own, and the order is back to front, so the higher canvas comes last.
    ASSERT_EQ(ui.drawList().size(), 2u);
    EXPECT_EQ(ui.drawList()[0].rect->gameObject().name(), "Play");
    EXPECT_EQ(ui.drawList()[1].rect->gameObject().name(), "Skip");
    EXPECT_NE(ui.drawList()[1].button, nullptr);

    // Lowered below the game canvas, the overlay no longer takes the press.
    overlay.GetComponent<Canvas>()->SetSortOrder(-1);
    ui.PointerDown({10, 10});
    ui.PointerUp({10, 10});
    t.Step();
    EXPECT_EQ(bottom, 1);
    EXPECT_EQ(ui.drawList()[0].rect->gameObject().name(), "Skip");
}

TEST(UiSystem, ClicksRunBeforeUpdateAndRectanglesAreFreshAfterTheFrame) {
    // A component that notes, in its Update, whether the click of this frame already ran.
    struct Watcher : Component {
        // Has to be set before the first Step, because Update reads through it without a check.
        bool* clicked = nullptr;
        bool sawClickInUpdate = false;
        // Overwritten every frame, so after a Step it tells about that frame only.
        void Update() override { sawClickInUpdate = *clicked; }
    };
    TestEngine t;
    t.engine().screen().SetSize(1080, 1920);  // one reference unit per pixel
    t.Load([](Scene&) {});
    GameObject& canvas = AddCanvas(t.scene());
    bool clicked = false;
    GameObject& panel = AddImage(t.scene(), canvas, "Panel", Box({0, 0}, {10, 10}));
    panel.SetActive(false);
    AddButton(t.scene(), canvas, "Open", Box({100, 100}, {100, 100}), [&] {
        clicked = true;
        panel.SetActive(true);
    });
    auto& watcher = t.scene().CreateObject("w").AddComponent<Watcher>();
    watcher.clicked = &clicked;
    t.Step();
    EXPECT_FALSE(panel.GetComponent<RectTransform>()->visible());

    t.engine().ui().PointerDown({150, 150});
    t.engine().ui().PointerUp({150, 150});
    t.Step();
    EXPECT_TRUE(watcher.sawClickInUpdate);
    // The panel was inactive when the frame began and was switched on by the click. Its rectangle
    // must still be right when Step returns, or it would be drawn for one frame in the wrong
    // place.
    EXPECT_TRUE(panel.GetComponent<RectTransform>()->visible());
    ExpectRect(panel.GetComponent<RectTransform>()->screenRect(), {0, 0}, {10, 10}, "opened panel");
}

TEST(UiSystem, ATapWhoseClickHidesItsButtonStaysOnTheUiForTheRestOfTheFrame) {
    // What the game asks in its Update, after the clicks: was this frame's press on the UI?
    struct Asker : Component {
        bool overUi = false;
        void Update() override { overUi = Input::Current().IsPointerOverUI(); }
    };
    TestEngine t;
    t.engine().screen().SetSize(1080, 1920);
    t.Load([](Scene&) {});
    GameObject& canvas = AddCanvas(t.scene());
    // Declared ahead of the button because the click handler refers to this variable, which gets
    // its value only once AddButton has returned.
    Button* hide = nullptr;
    hide = &AddButton(t.scene(), canvas, "Hide", Box({100, 100}, {100, 100}),
                      [&] { hide->gameObject().SetActive(false); });
    auto& asker = t.scene().CreateObject("asker").AddComponent<Asker>();
    t.Step();

    // Pressed and released within one frame, as a quick tap or a scripted click is.
    t.input().MouseDown({150, 150}, 0);
    t.input().MouseUp({150, 150}, 0);
    // By the time Update asks, the click has already hidden the button and a new hit test at (150,
    // 150) would find nothing. The answer therefore has to be the one settled at the press.
    t.Step();
    EXPECT_FALSE(hide->gameObject().activeSelf());
    EXPECT_TRUE(asker.overUi) << "the press belonged to the button, not to the field below";
    t.Step();
    EXPECT_FALSE(asker.overUi) << "from the next frame the empty spot is the field again";
}

TEST(UiSystem, GroupsFadeTheirWholeSubtreeAndFadedOutGraphicsAreNotDrawn) {
    TestEngine t;
    t.engine().screen().SetSize(1080, 1920);  // one reference unit per pixel
    t.Load([](Scene&) {});
    GameObject& canvas = AddCanvas(t.scene());
    GameObject& panel = AddImage(t.scene(), canvas, "Panel", Box({0, 0}, {500, 500}));
    auto& outer = panel.AddComponent<CanvasGroup>(0.5f);
    GameObject& card = AddImage(t.scene(), panel, "Card", Box({0, 0}, {200, 200}));
    card.AddComponent<CanvasGroup>(0.5f);
    AddButton(t.scene(), card, "Button", Box({0, 0}, {100, 100}));
    AddImage(t.scene(), canvas, "Outside", Box({600, 0}, {100, 100}));
    t.Step();
    UiSystem& ui = t.engine().ui();
    // Reads the draw list anew on each call, so it reflects the latest Step. It returns the first
    // item of that name, which is why the names in this scene are all different, and -1 keeps "not
    // in the list" apart from an alpha of 0.
    const auto alphaOf = [&](const char* name) {
        for (const UiDrawItem& item : ui.drawList())
            if (item.rect->gameObject().name() == name) return item.alpha;
        return -1.0f;  // not drawn
    };
    EXPECT_FLOAT_EQ(alphaOf("Panel"), 0.5f) << "the group's own graphic fades too";
    EXPECT_FLOAT_EQ(alphaOf("Card"), 0.25f) << "nested groups multiply";
    EXPECT_FLOAT_EQ(alphaOf("Button"), 0.25f);
    EXPECT_FLOAT_EQ(alphaOf("Outside"), 1.0f);

    outer.SetAlpha(0.0f);
    t.Step();
    EXPECT_EQ(alphaOf("Panel"), -1.0f);
    EXPECT_EQ(alphaOf("Button"), -1.0f);
    // Only Outside is left: the outer 0 multiplies everything below the panel, whatever the card's
    // own group says.
    EXPECT_EQ(ui.drawList().size(), 1u);
    EXPECT_TRUE(ui.IsPointerOverUI({50, 50})) << "a faded subtree still takes the pointer";

    outer.SetAlpha(3.0f);
    t.Step();
    // With the outer group held to 1 the card gets 1 * 0.5 = 0.5; an alpha of 3 taken as it stands
    // would give 1.5.
    EXPECT_FLOAT_EQ(alphaOf("Card"), 0.5f) << "alpha is at most 1";
}

TEST(UiSystem, AHeldButtonsFaceSinksWhileItsOwnRectangleStillTakesTheRelease) {
    TestEngine t;
    t.engine().screen().SetSize(1080, 1920);
    t.Load([](Scene&) {});
    GameObject& canvas = AddCanvas(t.scene());
    int clicks = 0;
    Button& button =
        AddButton(t.scene(), canvas, "Held", Box({100, 100}, {200, 100}), [&] { ++clicks; });
    GameObject& label = AddImage(t.scene(), button.gameObject(), "Label", RectDef::Stretch());
    t.Step();
    // Kept as a copy taken at rest, to compare with both the sunk face and the restored one. The
    // label is stretched over the button, so this is also the button's own rectangle, (100, 100)
    // to (300, 200).
    const UiRect face = label.GetComponent<RectTransform>()->screenRect();

    // Pressed near a corner, released at the other: both inside the button as it was drawn.
    t.engine().ui().PointerDown({102, 102});
    // The face is laid out again only in a Step, so one has to pass while the button is held.
    t.Step();
    ASSERT_TRUE(button.pressed());
    const UiRect own = button.GetComponent<RectTransform>()->screenRect();
    const UiRect held = label.GetComponent<RectTransform>()->screenRect();
    ExpectRect(own, {100, 100}, {300, 200}, "the button itself");
    // Taken from the button, so the expected face follows whatever scale is set there.
    const float k = button.pressedScale;
    ExpectRect(held, face.center() - 0.5f * k * face.size(), face.center() + 0.5f * k * face.size(),
               "the face, smaller about the same centre");

    // Two pixels inside the corner of the full rectangle. With a k of 0.9, say, the face spans
    // only 110 to 290 by 105 to 195, so a hit test against the shrunken face would miss this
    // release and lose the click.
    t.engine().ui().PointerUp({298, 198});
    t.Step();
    EXPECT_EQ(clicks, 1);
    ExpectRect(label.GetComponent<RectTransform>()->screenRect(), face.min, face.max,
               "back at its size");
}
