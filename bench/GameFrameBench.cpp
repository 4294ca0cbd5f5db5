// What one frame of a run costs through the whole game scene, headless: the ball in flight
// across the shipped orb field at the game's 0.001 s physics step, with heap allocations per
// frame counted (steady-state allocation shows as a number above zero).
#include <benchmark/benchmark.h>

#include "BenchSize.h"
#include "support/AllocationCounter.h"
#include "support/GameSession.h"

namespace {

void BM_GameFrameInFlight(benchmark::State& state) {
    GameSession g(nullptr, 7);
    g.Step();
    // One launch up the field; the run is then in flight, time at normal speed, and the start
    // screen (whose closing starts a routine a frame for its first 0.3 s) is gone.
    g.Fling({270.0f, 940.0f}, 2);
    g.Step(40);
    long frames = 0;
    const long before = g_allocations.load();
    for (auto _ : state) {
        g.Step();
        ++frames;
    }
    state.counters["allocs/frame"] = benchmark::Counter(
        static_cast<double>(g_allocations.load() - before) / static_cast<double>(frames));
    state.counters["steps/frame"] = g.t.engine().lastFrameSteps();
}
// Half a second of flight: the ball stays inside the field for the whole measurement.
BENCHMARK(BM_GameFrameInFlight)->Iterations(bench::Size(30, 1))->Repetitions(bench::Size(5, 1));

}  // namespace

BENCHMARK_MAIN();
