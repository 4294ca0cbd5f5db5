#include <gtest/gtest.h>

#include <vector>

#include "platform/ui/GridLayout.h"
#include "support/TestEngine.h"
#include "support/UiBuilder.h"

using namespace ui_test;

namespace {

// A 500 x 300 grid whose bottom-left corner is at the screen's origin.
struct Grid {
    TestEngine t;
    GameObject* grid = nullptr;
    std::vector<GameObject*> cells;

    explicit Grid(GridLayoutDef def, int children) {
        t.engine().screen().SetSize(1080, 1920);  // one reference unit per pixel
        t.Load([](Scene&) {});
        GameObject& canvas = AddCanvas(t.scene());
        grid = &AddElement(t.scene(), canvas, "Grid", Box({0, 0}, {500, 300}));
        grid->AddComponent<GridLayout>(def);
        for (int i = 0; i < children; ++i) Add();
    }
    GameObject& Add() {
        // Whatever placement a spawned item brings, the grid decides where it goes.
        cells.push_back(
            &AddImage(t.scene(), *grid, "Cell", RectDef{.size = {7, 7}, .position = {999, 999}}));
        return *cells.back();
    }
    UiRect RectOf(int i) const {
        return cells[static_cast<size_t>(i)]->GetComponent<RectTransform>()->screenRect();
    }
};

void ExpectCell(const UiRect& r, glm::vec2 min, glm::vec2 max, const char* what) {
    EXPECT_NEAR(r.min.x, min.x, 1e-3f) << what;
    EXPECT_NEAR(r.min.y, min.y, 1e-3f) << what;
    EXPECT_NEAR(r.max.x, max.x, 1e-3f) << what;
    EXPECT_NEAR(r.max.y, max.y, 1e-3f) << what;
}

}  // namespace

TEST(GridLayout, PlacesActiveChildrenRowByRowFromTheTopLeft) {
    Grid g({.cellSize = {100, 50},
            .spacing = {10, 5},
            .padding = {.left = 20, .top = 30},
            .constraint = GridConstraint::FixedColumnCount,
            .constraintCount = 3},
           5);
    g.cells[2]->SetActive(false);
    g.t.Step();
    // Top row at y 300 - 30; the inactive child takes no cell.
    ExpectCell(g.RectOf(0), {20, 220}, {120, 270}, "first");
    ExpectCell(g.RectOf(1), {130, 220}, {230, 270}, "second");
    ExpectCell(g.RectOf(3), {240, 220}, {340, 270}, "fourth takes the third cell");
    ExpectCell(g.RectOf(4), {20, 165}, {120, 215}, "fifth opens the second row");
    EXPECT_FALSE(g.cells[2]->GetComponent<RectTransform>()->visible());
    // The layout is written into the children's own placement.
    EXPECT_EQ(Must(g.cells[4]->GetComponent<RectTransform>()).sizeDelta(), glm::vec2(100, 50));

    g.cells[2]->SetActive(true);
    g.t.Step();
    ExpectCell(g.RectOf(2), {240, 220}, {340, 270}, "reactivated child is back in its cell");
    ExpectCell(g.RectOf(3), {20, 165}, {120, 215}, "and the fourth moves down");
}

TEST(GridLayout, ColumnsAndAlignment) {
    struct Case {
        const char* what;
        GridLayoutDef def;
        int children;
        int probe;
        glm::vec2 min;
        glm::vec2 max;
    };
    const Case cases[] = {
        {"flexible: four 100-wide cells fit in 500 with spacing 10",
         {.cellSize = {100, 50}, .spacing = {10, 0}},
         6,
         4,
         {0, 200},
         {100, 250}},
        {"flexible, exact fit: five cells of 100 fill 500",
         {.cellSize = {100, 50}},
         6,
         4,
         {400, 250},
         {500, 300}},
        {"fixed two rows: five cells make three columns",
         {.cellSize = {100, 50}, .constraint = GridConstraint::FixedRowCount, .constraintCount = 2},
         5,
         3,
         {0, 200},
         {100, 250}},
        {"two cells centred in the grid",
         {.cellSize = {100, 50}, .spacing = {10, 0}, .childAlignment = Alignment::MiddleCenter},
         2,
         0,
         {145, 125},
         {245, 175}},
        {"one cell in the lower right corner",
         {.cellSize = {100, 50}, .childAlignment = Alignment::LowerRight},
         1,
         0,
         {400, 0},
         {500, 50}},
    };
    for (const Case& c : cases) {
        Grid g(c.def, c.children);
        g.t.Step();
        ExpectCell(g.RectOf(c.probe), c.min, c.max, c.what);
    }
}

TEST(GridLayout, ListRebuiltInOneFrameStartsAtTheFirstCell) {
    // A store page emptied and filled again in the same frame: the items going away at the end
    // of the frame must not hold cells (they would push the new list down for one drawn frame).
    Grid g({.cellSize = {100, 50},
            .constraint = GridConstraint::FixedColumnCount,
            .constraintCount = 1},
           3);
    g.t.Step();
    for (GameObject* c : g.cells) g.t.scene().Destroy(*c);
    g.cells.clear();
    g.Add();
    // Hit where it will be drawn, before the frame ends.
    EXPECT_EQ(g.t.engine().ui().ElementAt({50, 275}), g.cells[0]->GetComponent<RectTransform>());
    g.t.engine().ui().Refresh();
    ExpectCell(g.RectOf(0), {0, 250}, {100, 300}, "new first item");
}
