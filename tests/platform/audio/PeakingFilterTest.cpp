#include <gtest/gtest.h>

#include <cmath>
#include <vector>

#include "platform/audio/PeakingFilter.h"

namespace {

/// The level in dB a steady tone of `hz` comes out at, after the filter has settled.
float GainAt(float hz, float centre, float gainDb, float q) {
    constexpr int kRate = 44100;
    PeakingFilter filter(centre, gainDb, q, kRate);
    std::vector<float> s(kRate / 2);
    for (size_t i = 0; i < s.size(); ++i)
        s[i] = static_cast<float>(std::sin(2.0 * 3.14159265358979 * static_cast<double>(hz) *
                                           static_cast<double>(i) / kRate));
    filter.Process(s.data(), static_cast<int>(s.size()));
    float peak = 0.0f;
    for (size_t i = s.size() / 2; i < s.size(); ++i) peak = std::max(peak, std::abs(s[i]));
    return 20.0f * std::log10(peak);
}

}  // namespace

TEST(PeakingFilter, CutsItsBandAndLeavesTheRest) {
    struct Case {
        float hz;
        float expectedDb;
        float tolerance;
    };
    // A cut of 6 dB at 2.2 kHz, two octaves wide: the upper mids go down, the bass and the
    // highest treble stay.
    for (const Case c : {Case{2200.0f, -6.0f, 0.1f}, Case{100.0f, 0.0f, 0.2f},
                         Case{1100.0f, -3.0f, 1.5f}, Case{18000.0f, 0.0f, 0.6f}}) {
        EXPECT_NEAR(GainAt(c.hz, 2200.0f, -6.0f, 0.7f), c.expectedDb, c.tolerance) << c.hz << " Hz";
    }
    EXPECT_NEAR(GainAt(2200.0f, 2200.0f, 0.0f, 0.7f), 0.0f, 0.01f) << "no gain, no change";
}
