// The master bus's peak limiter: a soft knee below a ceiling under full scale, so that effects
// stacked on the music are pressed down smoothly instead of being clipped. The peak envelope
// rises at once and falls over the release time; below the knee the signal passes untouched.
#pragma once

struct MasterLimiterDef {
    /// No sample leaves louder than this (dBFS).
    float ceilingDb = -2.5f;
    /// Width of the soft knee, centred on the ceiling: limiting starts half of it below (dB).
    float kneeDb = 6.0f;
    /// Time constant of the gain's recovery after a peak.
    float releaseSeconds = 0.1f;
};

class MasterLimiter {
  public:
    explicit MasterLimiter(int sampleRate, MasterLimiterDef def = {});

    /// Limits in place; samples that are not finite come out as silence.
    void Process(float* samples, int count);
    /// The linear level where the knee starts: quieter signals pass bit for bit.
    float kneeStart() const { return kneeStart_; }
    float ceiling() const { return ceiling_; }
    /// The gain applied to the last sample (1 when the limiter is idle).
    float gain() const { return gain_; }

  private:
    float GainFor(float envelope) const;

    MasterLimiterDef def_;
    float ceiling_;
    float kneeStart_;
    float release_;  // per-sample decay of the envelope
    float envelope_ = 0.0f;
    float gain_ = 1.0f;
};
