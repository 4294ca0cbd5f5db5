/*
 * Seeded draws step a 64-bit state, scramble its old value into 32 bits and scale those onto the
 * range asked for. The scripted source serves its queues first; ints and floats run dry
 * separately, each then falling back to the same seeded generator.
 */
#include "platform/device/Random.h"

#include <algorithm>
#include <cmath>

#include "platform/core/ServiceSlot.h"

namespace {
ServiceSlot<Random, SeededRandom> g_current;
}

Random& Random::Current() { return g_current.Get(); }

void Random::SetCurrent(Random* random) { g_current.Set(random); }

void SeededRandom::Seed(uint64_t seed) {
    state_ = 0;
    // The increment must be odd for the state to run through its full period.
    inc_ = (seed << 1u) | 1u;
    NextU32();
    state_ += 0x853c49e6748fea9bULL ^ seed;
    NextU32();
}

uint32_t SeededRandom::NextU32() {
    uint64_t old = state_;
    state_ = old * 6364136223846793005ULL + inc_;
    auto xorshifted = static_cast<uint32_t>(((old >> 18u) ^ old) >> 27u);
    auto rot = static_cast<uint32_t>(old >> 59u);
    // The mask turns a left shift of 32, undefined when rot is 0, into 0.
    return (xorshifted >> rot) | (xorshifted << ((32u - rot) & 31u));
}

int SeededRandom::Range(int a, int b) {
    if (b <= a) return a;
    // Multiply-shift maps 32 random bits onto the span; the bias is below 2^-32 per value for
    // the small spans the game draws from.
    auto span = static_cast<uint64_t>(static_cast<int64_t>(b) - a);
    // With span 6, a draw of 0x80000000 gives 3; the result stays below span, so b is never
    // returned.
    auto offset = (static_cast<uint64_t>(NextU32()) * span) >> 32u;
    return static_cast<int>(static_cast<int64_t>(a) + static_cast<int64_t>(offset));
}

float SeededRandom::Range(float a, float b) {
    if (!(b > a)) return a;
    // 24 bits divided by 2^24 - 1 reaches both ends exactly.
    float t = static_cast<float>(NextU32() >> 8u) / 16777215.0f;
    // Rounding could otherwise carry the sum just past b.
    return std::clamp(a + (b - a) * t, a, b);
}

int ScriptedRandom::Range(int a, int b) {
    if (ints_.empty()) return fallback_.Range(a, b);
    int v = ints_.front();
    ints_.pop_front();
    // The queued value is already used up here; clamp also needs b - 1 not below a.
    if (b <= a) return a;
    return std::clamp(v, a, b - 1);
}

float ScriptedRandom::Range(float a, float b) {
    if (floats_.empty()) return fallback_.Range(a, b);
    float v = floats_.front();
    floats_.pop_front();
    if (!(b > a)) return a;
    return std::clamp(v, a, b);
}
