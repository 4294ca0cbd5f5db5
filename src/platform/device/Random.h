// Random numbers with the game's rules: integers in [a, b), reals in [a, b]. One source per
// engine, seedable; tests can replace it with a scripted source.
#pragma once

#include <cstddef>
#include <cstdint>
#include <deque>

class Random {
  public:
    virtual ~Random() = default;

    /// The engine's source, or a process-wide seeded one when no engine runs.
    static Random& Current();
    static void SetCurrent(Random* random);

    /// Uniform integer in [a, b); returns a when b <= a.
    virtual int Range(int a, int b) = 0;
    /// Uniform real in [a, b], both ends included; returns a when b <= a.
    virtual float Range(float a, float b) = 0;
    /// Uniform real in [0, 1].
    float value() { return Range(0.0f, 1.0f); }
};

/// A fast, well-mixed generator (PCG32) with its own mapping to ranges, so a seed gives the
/// same game on every standard library (std distributions differ between libstdc++ and libc++).
class SeededRandom : public Random {
  public:
    /// The generator's whole state: a source given it draws what this one draws next.
    struct State {
        uint64_t state = 0;
        uint64_t inc = 1;
    };

    explicit SeededRandom(uint64_t seed = 0) { Seed(seed); }
    void Seed(uint64_t seed);
    uint32_t NextU32();
    State state() const { return {state_, inc_}; }
    /// An even `inc` would halve the generator's period: it is made odd.
    void Restore(State s) {
        state_ = s.state;
        inc_ = s.inc | 1u;
    }

    int Range(int a, int b) override;
    float Range(float a, float b) override;

  private:
    uint64_t state_ = 0;
    uint64_t inc_ = 1;
};

/// Hands out queued values first, then falls back to a seeded source. A queued value outside
/// the requested range is clamped into it, so a script cannot produce an impossible draw.
class ScriptedRandom : public Random {
  public:
    explicit ScriptedRandom(uint64_t fallbackSeed = 0) : fallback_(fallbackSeed) {}

    void QueueInt(int v) { ints_.push_back(v); }
    void QueueFloat(float v) { floats_.push_back(v); }
    size_t pendingInts() const { return ints_.size(); }
    size_t pendingFloats() const { return floats_.size(); }

    int Range(int a, int b) override;
    float Range(float a, float b) override;

  private:
    std::deque<int> ints_;
    std::deque<float> floats_;
    SeededRandom fallback_;
};
