// The steady frame of a game session as the frame benchmarks measure it: each iteration one
// frame, timed on its own, with its allocations counted.
#pragma once

#include <benchmark/benchmark.h>

#include <algorithm>
#include <chrono>

#include "support/AllocationCounter.h"
#include "support/GameSession.h"

/// Steps `g` once per iteration and sets "allocs/frame", "fps" and "worstMs".
inline void TimeFrames(benchmark::State& state, GameSession& g) {
    long frames = 0;
    double worst = 0.0, total = 0.0;
    const long before = g_allocations.load();
    for (auto _ : state) {
        const auto start = std::chrono::steady_clock::now();
        g.Step();
        const double took =
            std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
        worst = std::max(worst, took);
        total += took;
        ++frames;
    }
    state.counters["allocs/frame"] = benchmark::Counter(
        static_cast<double>(g_allocations.load() - before) / static_cast<double>(frames));
    state.counters["fps"] = static_cast<double>(frames) / total;
    state.counters["worstMs"] = 1000.0 * worst;
}
