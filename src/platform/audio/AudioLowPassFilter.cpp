/*
 * Keeps its own cutoff and passes it to the shared mixer only while active. A value set while
 * disabled is stored and reaches the mixer in OnEnable.
 */
#include "platform/audio/AudioLowPassFilter.h"

#include <algorithm>
#include <cmath>

// NaN is caught before the clamp, whose comparisons would let it through.
AudioLowPassFilter::AudioLowPassFilter(float cutoffHz)
    : mixer_(Mixer::Current()),
      cutoff_(std::isnan(cutoffHz) ? kDefaultCutoff
                                   : std::clamp(cutoffHz, Mixer::kMinCutoff, Mixer::kMaxCutoff)) {}

void AudioLowPassFilter::SetCutoffFrequency(float hz) {
    // The mixer clamps and refuses the same way; keep the value it will use.
    if (!std::isnan(hz)) cutoff_ = std::clamp(hz, Mixer::kMinCutoff, Mixer::kMaxCutoff);
    if (isActiveAndEnabled()) mixer_.SetLowPassCutoff(hz);
}

void AudioLowPassFilter::OnEnable() {
    // The cutoff goes first, so the filter is not switched on with an earlier value.
    mixer_.SetLowPassCutoff(cutoff_);
    mixer_.SetLowPassEnabled(true);
}

void AudioLowPassFilter::OnDisable() { mixer_.SetLowPassEnabled(false); }
