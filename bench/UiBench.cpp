// What the UI costs per frame with a store-sized canvas: the refresh (layout, rectangles, draw
// list), the pointer-over-UI question, and a whole frame. Allocations per iteration are
// counted, so steady-state allocation shows up as a number above zero.
#include <benchmark/benchmark.h>

#include <atomic>
#include <cstdlib>
#include <new>

#include "platform/ui/GridLayout.h"
#include "platform/ui/UiSystem.h"
#include "support/AllocationCounter.h"
#include "support/TestEngine.h"
#include "support/UiBuilder.h"

namespace {

using namespace ui_test;

struct IconMarker : Component {};

// A HUD, an open store page of 20 item buttons (label, icon, five tick marks in a grid), two
// hidden pages and a hidden game-over board: about the most the game shows at once.
void BuildStore(Scene& s) {
    GameObject& canvas = AddCanvas(s);
    for (int i = 0; i < 4; ++i)
        AddElement(s, canvas, "Hud", Box({20, 1800 - 80.0f * static_cast<float>(i)}, {400, 60}))
            .AddComponent<Text>(TextDef{.text = "Level: 3"});
    GameObject& shop = AddImage(s, canvas, "Shop", RectDef::Stretch());
    for (int page = 0; page < 3; ++page) {
        GameObject& container = AddElement(s, shop, "Page", Box({40, 300}, {1000, 1300}));
        container.AddComponent<GridLayout>(
            GridLayoutDef{.cellSize = {300, 300}, .spacing = {20, 20}});
        for (int i = 0; i < 20; ++i) {
            GameObject& item = AddImage(s, container, "Item", RectDef{});
            item.AddComponent<Button>([] {});
            AddElement(s, item, "Label", Box({0, 0}, {300, 60}))
                .AddComponent<Text>(TextDef{.text = "$100"});
            AddImage(s, item, "Icon", Box({75, 90}, {150, 150})).AddComponent<IconMarker>();
            GameObject& ticks = AddElement(s, item, "Ticks", Box({0, 250}, {300, 40}));
            ticks.AddComponent<GridLayout>(GridLayoutDef{.cellSize = {40, 40}, .spacing = {10, 0}});
            for (int k = 0; k < 5; ++k) AddImage(s, ticks, "Tick", RectDef{});
        }
        if (page > 0) container.SetActive(false);
    }
    GameObject& board = AddImage(s, canvas, "GameoverPanel", RectDef::Stretch());
    for (int i = 0; i < 20; ++i)
        AddElement(s, board, "Line", Box({100, 100.0f * static_cast<float>(i)}, {800, 80}))
            .AddComponent<Text>(TextDef{.text = "Deaths: +3"});
    board.SetActive(false);
}

void ReportAllocations(benchmark::State& state, long before) {
    state.counters["allocs/iter"] =
        benchmark::Counter(static_cast<double>(g_allocations.load() - before) /
                           static_cast<double>(state.iterations()));
}

void BM_UiRefresh(benchmark::State& state) {
    TestEngine t;
    t.Load(&BuildStore);
    t.Step(2);
    UiSystem& ui = t.engine().ui();
    const long before = g_allocations.load();
    for (auto _ : state) {
        ui.Refresh();
        benchmark::DoNotOptimize(ui.drawList().data());
    }
    ReportAllocations(state, before);
    state.counters["drawn"] = static_cast<double>(ui.drawList().size());
}
BENCHMARK(BM_UiRefresh);

void BM_IsPointerOverUI(benchmark::State& state) {
    TestEngine t;
    t.Load(&BuildStore);
    t.Step(2);
    UiSystem& ui = t.engine().ui();
    // Over the field (no element: the whole tree is walked) or over the last item.
    const glm::vec2 at = state.range(0) == 0 ? glm::vec2(1070, 10) : glm::vec2(500, 1500);
    const long before = g_allocations.load();
    for (auto _ : state) benchmark::DoNotOptimize(ui.IsPointerOverUI(at));
    ReportAllocations(state, before);
}
BENCHMARK(BM_IsPointerOverUI)->Arg(0)->Arg(1);

void BM_FrameWithStoreOpen(benchmark::State& state) {
    TestEngine t;
    t.Load(&BuildStore);
    t.Step(2);
    const long before = g_allocations.load();
    for (auto _ : state) t.Step();
    ReportAllocations(state, before);
}
BENCHMARK(BM_FrameWithStoreOpen);

}  // namespace

BENCHMARK_MAIN();
