#include "platform/audio/LowPassFilter.h"

#include <algorithm>
#include <cmath>

void LowPassFilter::SetCutoff(float hz, int sampleRate) {
    const double rate = sampleRate > 0 ? sampleRate : 44100;
    const double fc = std::clamp(static_cast<double>(hz), 1.0, 0.49 * rate);
    const double g = std::tan(3.14159265358979323846 * fc / rate);
    const double k = std::sqrt(2.0);  // 1 / Q with Q = 1/sqrt(2): flat pass band, no peak
    const double a1 = 1.0 / (1.0 + g * (g + k));
    a1_ = static_cast<float>(a1);
    a2_ = static_cast<float>(g * a1);
    a3_ = static_cast<float>(g * g * a1);
}

void LowPassFilter::Process(float* samples, int count) {
    // At rest, silence in is silence out: the loop below would only prove it, one sample after
    // another (the mix is silent for long stretches, and the filter stays switched in). A zero
    // of either sign comes out as +0, as the loop gives it.
    if (ic1_ == 0.0f && ic2_ == 0.0f) {
        bool sound = false;
        for (int i = 0; i < count; ++i) sound |= samples[i] != 0.0f;
        if (!sound) {
            std::fill(samples, samples + count, 0.0f);
            return;
        }
    }
    float ic1 = ic1_;
    float ic2 = ic2_;
    for (int i = 0; i < count; ++i) {
        const float v3 = samples[i] - ic2;
        const float v1 = a1_ * ic1 + a2_ * v3;
        const float v2 = ic2 + a2_ * ic1 + a3_ * v3;
        ic1 = 2.0f * v1 - ic1;
        ic2 = 2.0f * v2 - ic2;
        samples[i] = v2;
    }
    // A decaying state would sink into denormals, which are very slow on the audio thread.
    constexpr float kTiny = 1e-20f;
    ic1_ = std::abs(ic1) < kTiny ? 0.0f : ic1;
    ic2_ = std::abs(ic2) < kTiny ? 0.0f : ic2;
}
