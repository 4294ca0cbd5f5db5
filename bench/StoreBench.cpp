// What showing a store page costs through the whole game scene: the frame in which a page is
// built (its item buttons spawned, the page left emptied), and the idle frame with the store
// open, with heap allocations counted. Building a page allocates; an open store at rest must not.
#include <benchmark/benchmark.h>

#include "BenchSize.h"
#include "support/AllocationCounter.h"
#include "support/GameSession.h"
#include "ui/UiManager.h"

namespace {

/// The frame in which an arrow shows page 0, 1 or 2 coming from the page next to it (the
/// upgrades page for the colours, the one before it for the others); untimed, the arrow back.
void BM_StorePageFrame(benchmark::State& state) {
    GameSession g(nullptr, 7, GameSession::EmptyField());
    g.Step();
    UiManager& ui = *UiManager::instance;
    Button& arrow = *ui.WarningYesButton;  // the arrows do not look at the button they get
    ui.OpenCloseShop(true);
    const int page = static_cast<int>(state.range(0));
    const bool fromTheRight = page == 0;
    if (page != 1) ui.ShopRightArrow(arrow);
    g.Step();
    for (auto _ : state) {
        if (fromTheRight)
            ui.ShopLeftArrow(arrow);
        else
            ui.ShopRightArrow(arrow);
        g.Step();
        state.PauseTiming();
        if (fromTheRight)
            ui.ShopRightArrow(arrow);
        else
            ui.ShopLeftArrow(arrow);
        g.Step();
        state.ResumeTiming();
    }
}
BENCHMARK(BM_StorePageFrame)
    ->Arg(0)
    ->Arg(1)
    ->Arg(2)
    ->Iterations(bench::Size(2000, 1))
    ->Unit(benchmark::kMicrosecond);

void BM_OpenStoreIdleFrame(benchmark::State& state) {
    GameSession g(nullptr, 7, GameSession::EmptyField());
    g.Step();
    UiManager::instance->OpenCloseShop(true);
    g.Step(30);
    long frames = 0;
    const long before = g_allocations.load();
    for (auto _ : state) {
        g.Step();
        ++frames;
    }
    state.counters["allocs/frame"] = benchmark::Counter(
        static_cast<double>(g_allocations.load() - before) / static_cast<double>(frames));
}
BENCHMARK(BM_OpenStoreIdleFrame)->Iterations(bench::Size(120, 1))->Unit(benchmark::kMicrosecond);

}  // namespace

BENCHMARK_MAIN();
