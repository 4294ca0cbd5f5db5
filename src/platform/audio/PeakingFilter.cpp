/*
 * Turns centre, gain and width into five fixed coefficients once, then runs samples through them,
 * keeping two state values between calls so consecutive blocks join up.
 */
#include "platform/audio/PeakingFilter.h"

#include <algorithm>
#include <cmath>

PeakingFilter::PeakingFilter(float centreHz, float gainDb, float q, int sampleRate) {
    // The cookbook peaking section (R. Bristow-Johnson), normalised so a0 is 1.
    constexpr double kPi = 3.14159265358979323846;
    const double rate = sampleRate > 0 ? sampleRate : 44100;
    // At 44100 Hz the centre is held between 1 and 19845 Hz.
    const double f = std::clamp(static_cast<double>(centreHz), 1.0, 0.45 * rate);
    // Divided by 40, not 20, because the gain at the centre is a squared: 6 dB gives a = 1.41, a
    // peak of about 2.
    const double a = std::pow(10.0, static_cast<double>(gainDb) / 40.0);
    const double w = 2.0 * kPi * f / rate;
    const double alpha = std::sin(w) / (2.0 * std::max(static_cast<double>(q), 0.05));
    const double a0 = 1.0 + alpha / a;
    b0_ = (1.0 + alpha * a) / a0;
    b1_ = -2.0 * std::cos(w) / a0;
    b2_ = (1.0 - alpha * a) / a0;
    a1_ = b1_;
    a2_ = (1.0 - alpha / a) / a0;
}

void PeakingFilter::Process(float* samples, int count) {
    // Transposed direct form II: two state values, steady in double precision.
    for (int i = 0; i < count; ++i) {
        const double x = samples[i];
        const double y = b0_ * x + z1_;
        // Reads z2_ from the previous sample, so it must run before z2_ is updated.
        z1_ = b1_ * x - a1_ * y + z2_;
        z2_ = b2_ * x - a2_ * y;
        samples[i] = static_cast<float>(y);
    }
}
