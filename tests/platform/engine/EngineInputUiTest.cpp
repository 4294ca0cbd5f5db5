#include <gtest/gtest.h>

#include "platform/null/ScriptedInput.h"
#include "platform/ui/Button.h"
#include "support/TestEngine.h"
#include "support/UiBuilder.h"

using namespace ui_test;

// The frame hands the input's pointer edges to the UI, and the input asks the UI's hit test.
TEST(Engine, PointerInputReachesTheUiAndTheUiAnswersPointerOverUi) {
    TestEngine t;
    t.engine().screen().SetSize(1080, 1920);
    t.Load([](Scene&) {});
    int clicks = 0;
    GameObject& canvas = AddCanvas(t.scene());
    AddButton(t.scene(), canvas, "ShopButton", Box({100, 100}, {200, 100}), [&] { ++clicks; });
    t.Step();

    t.input().MouseMove({150, 150});
    t.Step();
    EXPECT_TRUE(t.engine().input().IsPointerOverUI());
    t.input().MouseDown({150, 150}, 0);
    t.Step();
    t.input().MouseUp({150, 150}, 0);
    t.Step();
    EXPECT_EQ(clicks, 1);

    t.input().MouseMove({700, 700});
    t.Step();
    EXPECT_FALSE(t.engine().input().IsPointerOverUI());
}
