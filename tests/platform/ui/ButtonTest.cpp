/*
 * Drives buttons through the UI system's pointer events and through direct Click calls, and counts
 * which handlers run. A press and a release are handed over first, and the next engine Step turns
 * them into a click if both belong to the same usable button. Handlers come in two kinds:
 * listeners that add up, and runtime handlers keyed by purpose that replace each other. Most tests
 * share a fixture with two buttons and a click counter for each.
 */
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "platform/ui/Button.h"
#include "platform/ui/UiSystem.h"
#include "support/TestEngine.h"
#include "support/UiBuilder.h"

using namespace ui_test;

namespace {

// Two buttons side by side on a full-screen canvas: A at (100, 100) and B at (400, 100), both
// 200 × 100 pixels on the default screen.
struct TwoButtons {
    TestEngine t;
    GameObject* canvas = nullptr;
    Button* a = nullptr;
    Button* b = nullptr;
    int clicksA = 0;
    int clicksB = 0;

    TwoButtons() {
        t.engine().screen().SetSize(1080, 1920);  // one reference unit per pixel
        t.Load([](Scene&) {});
        canvas = &AddCanvas(t.scene());
        // The handlers capture this, so a fixture must not be copied or moved once built: the
        // counters they raise would still be those of the first object.
        a = &AddButton(t.scene(), *canvas, "A", Box({100, 100}, {200, 100}), [this] { ++clicksA; });
        b = &AddButton(t.scene(), *canvas, "B", Box({400, 100}, {200, 100}), [this] { ++clicksB; });
        t.Step();
    }
    // Press and Release only pass the event on; a test has to Step before it reads the click
    // counters.
    void Press(glm::vec2 p) { t.engine().ui().PointerDown(p); }
    void Release(glm::vec2 p) { t.engine().ui().PointerUp(p); }
};

// A spans x 100 to 300 and y 100 to 200, so the first two points are both in it, the second close
// to its far corner. B starts at x 400, and the last point is clear of both.
constexpr glm::vec2 kInA{150, 150};
constexpr glm::vec2 kAlsoInA{290, 190};
constexpr glm::vec2 kInB{450, 150};
constexpr glm::vec2 kOutside{700, 700};

}  // namespace

TEST(Button, ClickNeedsPressAndReleaseOnTheSameButton) {
    struct Case {
        const char* what;
        glm::vec2 down;
        glm::vec2 up;
        // False lets press and release arrive within one frame, so the click must not depend on a
        // frame passing between them.
        bool separateFrames;
        int clicksA;
        int clicksB;
    };
    const Case cases[] = {
        {"press and release on A, one frame", kInA, kInA, false, 1, 0},
        {"press and release on A, two frames", kInA, kAlsoInA, true, 1, 0},
        {"press A, release B", kInA, kInB, true, 0, 0},
        {"press B, release A", kInB, kInA, true, 0, 0},
        {"press outside, release A", kOutside, kInA, true, 0, 0},
        {"press A, release outside", kInA, kOutside, true, 0, 0},
    };
    for (const Case& c : cases) {
        // A new fixture for each case starts the counters at zero and lets no press leak from one
        // case into the next.
        TwoButtons ui;
        ui.Press(c.down);
        if (c.separateFrames) {
            ui.t.Step();
            EXPECT_EQ(ui.a->pressed(), c.down == kInA) << c.what;
        }
        ui.Release(c.up);
        ui.t.Step();
        EXPECT_EQ(ui.clicksA, c.clicksA) << c.what;
        EXPECT_EQ(ui.clicksB, c.clicksB) << c.what;
        EXPECT_FALSE(ui.a->pressed()) << c.what;
    }
}

TEST(Button, ReleaseWithoutPressClicksNothing) {
    TwoButtons ui;
    ui.Release(kInA);
    ui.t.Step();
    EXPECT_EQ(ui.clicksA, 0);
}

TEST(Button, NonInteractableButtonIgnoresClicksAndKeepsThePressFromWhatLiesBelow) {
    TestEngine t;
    t.engine().screen().SetSize(1080, 1920);  // one reference unit per pixel
    t.Load([](Scene&) {});
    GameObject& canvas = AddCanvas(t.scene());
    // A full-screen button behind A, as a close-on-tap backdrop would be.
    int backdrop = 0, clicks = 0;
    AddButton(t.scene(), canvas, "Backdrop", RectDef::Stretch(), [&] { ++backdrop; });
    Button& a = AddButton(t.scene(), canvas, "A", Box({100, 100}, {200, 100}), [&] { ++clicks; });
    a.SetInteractable(false);
    t.Step();
    UiSystem& ui = t.engine().ui();
    // The disabled button is still the one found at the point. That is what keeps the press from
    // reaching the backdrop, which covers the same spot.
    EXPECT_EQ(ui.ButtonAt(kInA), &a);
    EXPECT_EQ(a.visual(), ButtonVisual::Disabled);

    ui.PointerDown(kInA);
    ui.PointerUp(kInA);
    t.Step();
    EXPECT_EQ(clicks, 0);
    EXPECT_EQ(backdrop, 0);
    EXPECT_TRUE(ui.IsPointerOverUI(kInA));
    // A scripted click obeys the same rule as a pointer click and reports the refusal by returning
    // false.
    EXPECT_FALSE(a.Click());

    // Interactable again, the same gesture clicks it.
    a.SetInteractable(true);
    ui.PointerDown(kInA);
    ui.PointerUp(kInA);
    t.Step();
    EXPECT_EQ(clicks, 1);
    EXPECT_EQ(backdrop, 0);
}

TEST(Button, ChangesBetweenPressAndReleaseCancelTheClick) {
    struct Case {
        const char* what;
        // A plain function pointer is enough here because the lambdas below capture nothing; the
        // button to change comes in as the argument.
        void (*change)(Button&);
    };
    const Case cases[] = {
        {"made non-interactable", [](Button& b) { b.SetInteractable(false); }},
        {"its object deactivated", [](Button& b) { b.gameObject().SetActive(false); }},
        {"the button disabled", [](Button& b) { b.SetEnabled(false); }},
    };
    for (const Case& c : cases) {
        TwoButtons ui;
        ui.Press(kInA);
        ui.t.Step();
        // The press has already been through a frame, so the change falls strictly between press
        // and release.
        c.change(*ui.a);
        ui.Release(kInA);
        ui.t.Step();
        EXPECT_EQ(ui.clicksA, 0) << c.what;
    }
}

TEST(Button, RuntimeHandlerReplacesTheLastOfItsPurposeWhileSceneHandlersStay) {
    TwoButtons ui;
    std::vector<std::string> calls;
    Button& buy = *ui.a;
    buy.AddListener([&] { calls.push_back("scene 2"); });
    // The three "store" calls share one slot, so only "buy Blue" is left, and it keeps the place
    // of the first call, ahead of "sound".
    buy.SetHandler("store", [&] { calls.push_back("idle"); });
    buy.SetHandler("store", [&] { calls.push_back("buy Red"); });
    buy.SetHandler("store", [&] { calls.push_back("buy Blue"); });
    buy.SetHandler("sound", [&] { calls.push_back("sound"); });

    ui.Press(kInA);
    ui.Release(kInA);
    ui.t.Step();
    // Scene handlers first, in wiring order; then one handler per purpose, in first-set order.
    EXPECT_EQ(ui.clicksA, 1);
    EXPECT_EQ(calls, (std::vector<std::string>{"scene 2", "buy Blue", "sound"}));

    calls.clear();
    buy.ClearHandler("store");
    // Click runs the handlers at once, so the results can be read without a Step.
    EXPECT_TRUE(buy.Click());
    EXPECT_EQ(calls, (std::vector<std::string>{"scene 2", "sound"}));
    EXPECT_EQ(ui.clicksA, 2);
    EXPECT_EQ(buy.sceneHandlerCount(), 2u);
    EXPECT_FALSE(buy.HasHandler("store"));
}

TEST(Button, HandlerThatSwapsItsOwnButtonsHandlerFlipsOncePerClick) {
    // The tool-tip toggle: each handler installs the opposite one on the button it runs from.
    TwoButtons ui;
    Button& toggle = *ui.a;
    bool shown = true;
    int flips = 0;
    // Both are declared before either is assigned because each body names the other. Capturing by
    // reference lets them read the finished functions when they run.
    std::function<void()> open, close;
    open = [&] {
        shown = true;
        ++flips;
        // This replaces the handler from inside its own call. The new one must wait for the next
        // click, since running it in the same click would flip the state twice.
        toggle.SetHandler("toggle", close);
    };
    close = [&] {
        shown = false;
        ++flips;
        toggle.SetHandler("toggle", open);
    };
    toggle.SetHandler("toggle", close);
    for (int i = 0; i < 20; ++i) {
        ui.Press(kInA);
        ui.Release(kInA);
        ui.t.Step();
        // The state starts as shown and the first handler is close, so even presses hide and odd
        // presses show.
        EXPECT_EQ(shown, i % 2 == 1) << "press " << i;
    }
    EXPECT_EQ(flips, 20);
    EXPECT_EQ(toggle.runtimeHandlerCount(), 1u);
}

TEST(Button, PressOnALabelOrIconClicksTheButtonItBelongsTo) {
    TwoButtons ui;
    GameObject& icon = AddImage(ui.t.scene(), ui.a->gameObject(), "Icon", Box({10, 10}, {50, 50}));
    ui.t.Step();
    const glm::vec2 onIcon{120, 120};
    // The icon covers 110 to 160 on both axes, 10 units in from A's corner. It is the topmost
    // element there, so the click has to find its way up to the parent button.
    EXPECT_EQ(ui.t.engine().ui().ElementAt(onIcon), icon.GetComponent<RectTransform>());
    ui.Press(onIcon);
    ui.Release(onIcon);
    ui.t.Step();
    EXPECT_EQ(ui.clicksA, 1);
}

TEST(Button, FoundByObjectNameForScriptedClicks) {
    TwoButtons ui;
    UiSystem& system = ui.t.engine().ui();
    ASSERT_EQ(system.FindButton("B"), ui.b);
    EXPECT_TRUE(system.FindButton("B")->Click());
    EXPECT_EQ(ui.clicksB, 1);
    EXPECT_EQ(system.FindButton("Nobody"), nullptr);
    // B itself stays active; an inactive ancestor is enough to keep it from being found.
    ui.canvas->SetActive(false);
    EXPECT_EQ(system.FindButton("B"), nullptr);
}
