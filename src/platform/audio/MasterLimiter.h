// The master bus's true-peak limiter. Stacked effects on the music can sum past full scale, and
// the peaks between samples, which a converter rebuilds, can rise above every sample: both are
// pressed under a ceiling without clipping. The limiter looks a little ahead (the output is
// that much late) so that the gain eases down before a peak instead of jumping at it, measures
// each peak between samples by interpolating the signal four times over, and lets the gain come
// back smoothly. Its curve bends toward the ceiling without reaching it, so a louder peak still
// comes out a little louder than a quieter one and no run of tops is squared off at one level.
// Below the knee the signal passes bit for bit, only delayed.
#pragma once

#include <array>
#include <cstddef>
#include <cstdint>

struct MasterLimiterDef {
    /// No sample, and no peak between samples, leaves louder than this (dBTP).
    float ceilingDb = -2.5f;
    /// How far under the ceiling the curve starts to press peaks (dB).
    float kneeDb = 2.0f;
    /// How far ahead a peak is seen coming, and so how long the gain takes to ease down to
    /// it; the output is delayed by this (and a few samples of the interpolation).
    float lookAheadSeconds = 0.0014f;
    /// Time constant of the gain's recovery after a peak.
    float releaseSeconds = 0.08f;
};

class MasterLimiter {
  public:
    explicit MasterLimiter(int sampleRate, MasterLimiterDef def = {});

    /// Limits in place, `latency()` samples late; samples that are not finite come in as
    /// silence.
    void Process(float* samples, int count);
    /// The linear level where the knee starts: quieter signals pass bit for bit.
    float kneeStart() const { return kneeStart_; }
    float ceiling() const { return ceiling_; }
    /// The gain applied to the last sample (1 when the limiter is idle).
    float gain() const { return static_cast<float>(gain_); }
    /// How many samples late the output is.
    int latency() const { return kHalfTaps + window_; }

  private:
    // The interpolation between two samples reads this many samples on either side.
    static constexpr int kHalfTaps = 4;
    static constexpr int kPhases = 4;  // one sample and three points between it and the next
    // Room for the longest look-ahead the constructor allows, and the taps.
    static constexpr int kRing = 1024;
    static constexpr int kMaxWindow = kRing / 2;

    // Whether the next quiet sample would pass untouched, only delayed.
    bool AtRest() const;
    // Takes the leading run of quiet samples while at rest; returns how many it took.
    int PassQuiet(float* samples, int count);
    // `n` samples into a ring from index `at` on, one value over them, `n` out of it.
    static void ToRing(std::array<float, kRing>& ring, int64_t at, const float* from, int n);
    static void FillRing(std::array<float, kRing>& ring, int64_t at, int n, float value);
    static void FromRing(const std::array<float, kRing>& ring, int64_t at, float* to, int n);
    // Takes one sample in, gives the one leaving.
    float Next(float in);
    /// The gain that brings a peak of `peak` (linear) down onto the curve; 1 under the knee.
    float GainForPeak(float peak) const;
    float At(int64_t index) const { return input_[static_cast<size_t>(index & (kRing - 1))]; }

    MasterLimiterDef def_;
    float ceiling_;
    float kneeStart_;
    // A sample under this cannot make a peak between samples that reaches the knee, however
    // its neighbours lie; while every sample the interpolation reads is under it, the target is
    // 1 without interpolating.
    float quiet_;
    int64_t lastLoud_ = -(int64_t{1} << 40);  // the last input sample at or over quiet_
    int window_;      // look-ahead in samples: the gain's ramp down and its hold
    double release_;  // per-sample pull of the gain back toward the target
    std::array<std::array<float, 2 * kHalfTaps>, kPhases - 1> taps_{};

    std::array<float, kRing> input_{};  // the last kRing input samples
    int64_t written_ = 0;               // input samples taken so far
    // The smallest target gain over the last window_ + 1 samples: a queue of (index, gain)
    // with gains rising from front to back, so its front is the minimum.
    std::array<int64_t, kRing> minIndex_{};
    std::array<float, kRing> minGain_{};
    int minFront_ = 0;
    int minCount_ = 0;
    // The running mean of that minimum over window_ samples, which ramps the gain down.
    std::array<float, kRing> held_{};
    double heldSum_ = 0.0;
    int pressed_ = 0;  // how many of the held gains in the mean are under 1
    // In double: in float the last steps of a slow recovery round away and it stalls short
    // of 1.
    double gain_ = 1.0;
};
