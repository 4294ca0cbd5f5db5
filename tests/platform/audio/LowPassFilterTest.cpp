#include <gtest/gtest.h>

#include <cmath>
#include <vector>

#include "platform/audio/LowPassFilter.h"
#include "platform/device/Random.h"

TEST(LowPassFilter, StaysStableWhileTheCutoffJumpsAcrossTheWholeBand) {
    // Noise at full scale while the cutoff jumps every 64 samples anywhere between 10 Hz and
    // 22 kHz (log-uniform, ends included). A direct-form biquad reaches infinity under this
    // treatment; a sound filter stays within a small multiple of its input.
    for (int rate : {44100, 48000}) {
        LowPassFilter filter;
        SeededRandom random(7);
        std::vector<float> block(64);
        float peak = 0.0f;
        for (int b = 0; b < 20000; ++b) {
            const float u = b % 50 == 0 ? 0.0f : (b % 50 == 1 ? 1.0f : random.value());
            filter.SetCutoff(10.0f * std::pow(2200.0f, u), rate);
            for (float& s : block) s = random.Range(-1.0f, 1.0f);
            filter.Process(block.data(), static_cast<int>(block.size()));
            for (float s : block) {
                ASSERT_TRUE(std::isfinite(s)) << rate << " block " << b;
                peak = std::max(peak, std::abs(s));
            }
        }
        EXPECT_LT(peak, 16.0f) << rate;
    }
}

TEST(LowPassFilter, PassesSteadyLevelsAtBothEndsOfTheBand) {
    for (float cutoff : {10.0f, 22000.0f}) {
        LowPassFilter filter;
        filter.SetCutoff(cutoff, 44100);
        std::vector<float> level(44100, 0.5f);
        filter.Process(level.data(), static_cast<int>(level.size()));
        EXPECT_NEAR(level.back(), 0.5f, 1e-3f) << cutoff;
    }
}
