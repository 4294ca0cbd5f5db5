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

TEST(LowPassFilter, SilenceAfterSoundCarriesItsRingingAndSilenceAtRestComesOutAsPlusZero) {
    // A click, then silence in blocks as a device pulls them: the same as one long block while
    // the ringing lasts (a block that ends with the state under 1e-20 lets it go).
    std::vector<float> whole(1024, 0.0f);
    whole[3] = 0.8f;
    std::vector<float> blocks = whole;
    LowPassFilter once, inBlocks;
    once.SetCutoff(300.0f, 44100);
    inBlocks.SetCutoff(300.0f, 44100);
    once.Process(whole.data(), static_cast<int>(whole.size()));
    for (size_t at = 0; at < blocks.size(); at += 256) inBlocks.Process(blocks.data() + at, 256);
    ASSERT_NE(whole[600], 0.0f);  // the click still rings out two blocks later
    for (size_t i = 0; i < whole.size(); ++i) ASSERT_EQ(blocks[i], whole[i]) << i;
    // Rested, a block of zeros of either sign comes out as the filter's own +0.
    std::vector<float> quiet(64, -0.0f);
    LowPassFilter rested;
    rested.SetCutoff(22000.0f, 44100);
    rested.Process(quiet.data(), static_cast<int>(quiet.size()));
    for (float v : quiet) ASSERT_TRUE(v == 0.0f && !std::signbit(v));
}
