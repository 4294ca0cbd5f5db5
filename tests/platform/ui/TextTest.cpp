#include <gtest/gtest.h>

#include "platform/ui/Text.h"
#include "support/TestEngine.h"
#include "support/UiBuilder.h"

using namespace ui_test;

namespace {
// The empty marker a store puts on an item button's icon child.
struct IconMarker : Component {};
}  // namespace

TEST(Text, ItemButtonLabelAndMarkedIconAreFound) {
    TestEngine t;
    t.engine().screen().SetSize(1080, 1920);  // one reference unit per pixel
    t.Load([](Scene&) {});
    GameObject& canvas = AddCanvas(t.scene());
    // An item button as the stores spawn it: a hidden badge label first, then the icon with
    // its own caption, then the price label.
    ObjectTemplate item = [](GameObject& root) {
        Scene& s = root.scene();
        root.AddComponent<RectTransform>(Box({0, 0}, {200, 200}));
        root.AddComponent<Image>();
        root.AddComponent<Button>();
        GameObject& badge = AddElement(s, root, "Badge", Box({0, 0}, {10, 10}));
        badge.AddComponent<Text>(TextDef{.text = "new"});
        badge.SetActive(false);
        GameObject& icon = AddImage(s, root, "Icon", Box({50, 50}, {100, 100}));
        icon.AddComponent<IconMarker>();
        AddElement(s, icon, "Caption", Box({0, 0}, {10, 10}))
            .AddComponent<Text>(TextDef{.text = "caption"});
        AddElement(s, root, "Price", Box({0, 0}, {200, 40}))
            .AddComponent<Text>(TextDef{.text = "$100"});
    };
    GameObject& copy = t.scene().Instantiate(item, {0, 0, 0}, glm::quat(1, 0, 0, 0), &canvas);

    // Depth first from the root, skipping inactive objects unless asked.
    EXPECT_EQ(Must(copy.GetComponentInChildren<Text>()).text(), "caption");
    EXPECT_EQ(Must(copy.GetComponentInChildren<Text>(true)).text(), "new");
    IconMarker* marker = copy.GetComponentInChildren<IconMarker>();
    ASSERT_NE(marker, nullptr);
    Image* icon = marker->GetComponent<Image>();
    ASSERT_NE(icon, nullptr);
    EXPECT_EQ(icon->gameObject().name(), "Icon");
    // The root's own image is not the icon.
    EXPECT_NE(icon, copy.GetComponent<Image>());
}

TEST(Text, SameStringKeepsTheVersion) {
    Text label(TextDef{.text = "X3"});
    const uint32_t v = label.version();
    label.SetText("X3");
    EXPECT_EQ(label.version(), v);
    label.SetText("X2");
    EXPECT_EQ(label.text(), "X2");
    EXPECT_NE(label.version(), v);
}
