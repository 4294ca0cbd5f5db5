/*
 * Renders every shipped sound and measures the samples themselves: length, loudness, clipping and,
 * for loops, the jump where the end meets the start.
 */
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>

#include "content/Content.h"
#include "content/SoundEntry.h"

TEST(SoundEntry, EveryShippedSoundRendersAudibleUnclippedAndLoopsWithoutASeam) {
    const ContentResult loaded = Content::Load();
    ASSERT_TRUE(loaded) << loaded.error();
    for (const SoundEntry& sound : loaded.value()->sounds) {
        const std::vector<float> s = sound.Render(44100);
        // At 44100 samples a second, 1000 samples last about 23 ms. The check also guards front()
        // and back() below against an empty vector.
        ASSERT_GT(s.size(), 1000u) << sound.name;
        float peak = 0.0f, step = 0.0f;
        for (size_t i = 0; i < s.size(); ++i) {
            peak = std::max(peak, std::abs(s[i]));
            // Keeps the largest jump between neighbouring samples, the yardstick for the seam.
            if (i > 0) step = std::max(step, std::abs(s[i] - s[i - 1]));
        }
        EXPECT_LE(peak, 1.0f) << sound.name;
        EXPECT_GT(peak, 0.2f) << sound.name;
        if (sound.loop) {
            // Played again from the start, the loop must not jump more than it does anywhere
            // inside itself.
            const float seam = std::abs(s.front() - s.back());
            EXPECT_LE(seam, step) << sound.name;
            // A fixed limit is needed as well: in a harsh loop with an inner step of 0.4, a seam
            // of 0.3 would pass the check above and still click.
            EXPECT_LT(seam, 0.05f) << sound.name;
        }
    }
}
