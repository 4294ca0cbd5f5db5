// A cheap, well-mixed integer hash: the same "random" stars, sparkles and grain every frame
// from an index alone, with no state kept.
#pragma once

#include <cstdint>

inline uint32_t HashU32(uint32_t x) {
    x ^= x >> 16;
    x *= 0x7feb352du;
    x ^= x >> 15;
    x *= 0x846ca68bu;
    x ^= x >> 16;
    return x;
}
