// How big a benchmark runs: at its measuring size, or, with ORBFLING_BENCH_SMOKE set (as
// scripts/check.sh does in CI), at a tiny one (one iteration, one repetition, a few frames)
// so that every benchmark is built and run on each change and none rots, in seconds.
#pragma once

#include <cstdlib>
#include <cstring>

namespace bench {

/// True when ORBFLING_BENCH_SMOKE is set to anything but "" or "0".
inline bool Smoke() {
    static const bool smoke = [] {
        const char* v = std::getenv("ORBFLING_BENCH_SMOKE");
        return v && *v && std::strcmp(v, "0") != 0;
    }();
    return smoke;
}

/// `full` when measuring, `tiny` in a smoke run.
template <class T>
T Size(T full, T tiny) {
    return Smoke() ? tiny : full;
}

}  // namespace bench
