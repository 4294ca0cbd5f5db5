#include "platform/audio/MasterLimiter.h"

#include <algorithm>
#include <cmath>

namespace {
float FromDb(float db) { return std::pow(10.0f, db / 20.0f); }
}  // namespace

MasterLimiter::MasterLimiter(int sampleRate, MasterLimiterDef def)
    : def_(def),
      ceiling_(FromDb(def.ceilingDb)),
      kneeStart_(FromDb(def.ceilingDb - 0.5f * def.kneeDb)),
      release_(std::exp(-1.0f / (std::max(def.releaseSeconds, 1e-4f) *
                                 static_cast<float>(sampleRate > 0 ? sampleRate : 44100)))) {}

float MasterLimiter::GainFor(float envelope) const {
    // An infinite ratio with a quadratic knee: the output level bends away from the input
    // level half a knee under the ceiling and lands on the ceiling half a knee over it.
    const float level = 20.0f * std::log10(envelope);
    const float knee = def_.kneeDb;
    const float over = level - (def_.ceilingDb - 0.5f * knee);
    const float out = over >= knee ? def_.ceilingDb : level - over * over / (2.0f * knee);
    return FromDb(out - level);
}

void MasterLimiter::Process(float* samples, int count) {
    float envelope = envelope_;
    float gain = gain_;
    for (int i = 0; i < count; ++i) {
        float x = samples[i];
        if (!std::isfinite(x)) x = 0.0f;
        const float magnitude = std::abs(x);
        // The envelope is never under the sample it scales, so envelope × gain bounds the
        // output; it holds the peak and lets go exponentially.
        envelope = magnitude > envelope ? magnitude : envelope * release_;
        // Below the knee the gain is exactly 1, and the knee is where the curve reaches 1, so
        // switching the curve on and off makes no step; the log is paid only on loud passages.
        // The curve's float rounding is held to the ceiling too.
        gain = envelope > kneeStart_ ? std::min(GainFor(envelope), ceiling_ / envelope) : 1.0f;
        samples[i] = x * gain;
    }
    // A decaying envelope would sink into denormals on a silent bus.
    envelope_ = envelope < 1e-20f ? 0.0f : envelope;
    gain_ = gain;
}
