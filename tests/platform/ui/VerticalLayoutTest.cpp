#include <gtest/gtest.h>

#include <algorithm>
#include <vector>

#include "platform/ui/UiSystem.h"
#include "platform/ui/VerticalLayout.h"
#include "support/TestEngine.h"
#include "support/UiBuilder.h"

using namespace ui_test;

namespace {

// A card 400 wide centred 100 above the screen's middle, with three lines 50, 30 and 40 high
// (the second placed 30 right, the third with its pivot at its bottom), 10 apart, inside a
// padding of 20 above and 10 below.
struct Card {
    TestEngine t;
    GameObject* card = nullptr;
    std::vector<GameObject*> lines;

    Card() {
        t.engine().screen().SetSize(1080, 1920);  // one reference unit per pixel
        t.Load([](Scene&) {});
        GameObject& canvas = AddCanvas(t.scene());
        card =
            &AddImage(t.scene(), canvas, "Card", RectDef{.size = {400, 999}, .position = {0, 100}});
        card->AddComponent<VerticalLayout>(
            VerticalLayoutDef{.spacing = 10, .paddingTop = 20, .paddingBottom = 10});
        lines.push_back(&AddImage(t.scene(), *card, "A", RectDef{.size = {300, 50}}));
        lines.push_back(
            &AddImage(t.scene(), *card, "B", RectDef{.size = {300, 30}, .position = {30, -500}}));
        lines.push_back(
            &AddImage(t.scene(), *card, "C", RectDef{.pivot = {0.5f, 0.0f}, .size = {300, 40}}));
    }
    static UiRect RectOf(const GameObject& o) {
        return o.GetComponent<RectTransform>()->screenRect();
    }
    bool CardDrawn() {
        const auto& list = t.engine().ui().drawList();
        return std::any_of(list.begin(), list.end(), [&](const UiDrawItem& item) {
            return item.graphic == card->GetComponent<Image>();
        });
    }
};

void ExpectSpan(const UiRect& r, float bottom, float top, const char* what) {
    EXPECT_NEAR(r.min.y, bottom, 1e-3f) << what;
    EXPECT_NEAR(r.max.y, top, 1e-3f) << what;
}

}  // namespace

TEST(VerticalLayout, StacksTheVisibleLinesFromTheTopAndFitsTheCardAroundThem) {
    Card c;
    c.t.Step();
    // 20 + 50 + 10 + 30 + 10 + 40 + 10 = 170, centred on 1060.
    ExpectSpan(Card::RectOf(*c.card), 975, 1145, "card");
    ExpectSpan(Card::RectOf(*c.lines[0]), 1075, 1125, "first line under the top padding");
    ExpectSpan(Card::RectOf(*c.lines[1]), 1035, 1065, "second");
    ExpectSpan(Card::RectOf(*c.lines[2]), 985, 1025, "third, whatever its pivot");
    EXPECT_NEAR(Card::RectOf(*c.lines[1]).center().x, 570.0f, 1e-3f) << "a line keeps its x";

    // A hidden line takes no room: the card shrinks about its place and the rest close up.
    c.lines[0]->SetActive(false);
    c.t.Step();
    ExpectSpan(Card::RectOf(*c.card), 1005, 1115, "card without its first line");
    ExpectSpan(Card::RectOf(*c.lines[1]), 1065, 1095, "second line now on top");
    ExpectSpan(Card::RectOf(*c.lines[2]), 1015, 1055, "third");
    EXPECT_TRUE(c.CardDrawn());

    // Nothing left to show: the card itself does not show either, and comes back with a line.
    c.lines[1]->SetActive(false);
    c.lines[2]->SetActive(false);
    c.t.Step();
    EXPECT_FALSE(c.CardDrawn());
    c.lines[2]->SetActive(true);
    c.t.Step();
    EXPECT_TRUE(c.CardDrawn());
    ExpectSpan(Card::RectOf(*c.card), 1025, 1095, "card around the third line alone");
    ExpectSpan(Card::RectOf(*c.lines[2]), 1035, 1075, "third");
}
