#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <vector>

#include "platform/audio/MasterLimiter.h"

namespace {

constexpr int kRate = 44100;
constexpr double kPi = 3.14159265358979323846;

std::vector<float> Sine(double hz, double phase, int count, double (*amplitude)(double t)) {
    std::vector<float> s(static_cast<size_t>(count));
    for (int i = 0; i < count; ++i) {
        const double t = static_cast<double>(i) / kRate;
        s[static_cast<size_t>(i)] =
            static_cast<float>(amplitude(t) * std::sin(2.0 * kPi * hz * t + phase));
    }
    return s;
}

/// The highest point of the waveform the samples stand for, rebuilt 16 times over with a long
/// windowed sinc: what a converter (or a true-peak meter) would see, not what the samples say.
float TruePeak(const std::vector<float>& s) {
    constexpr int kOver = 16;
    constexpr int kHalf = 24;
    float peak = 0.0f;
    for (size_t i = kHalf; i + kHalf < s.size(); ++i) {
        for (int p = 0; p < kOver; ++p) {
            const double frac = static_cast<double>(p) / kOver;
            double v = 0.0;
            for (int t = -kHalf + 1; t <= kHalf; ++t) {
                const double d = frac - t;
                const double sinc = std::abs(d) < 1e-12 ? 1.0 : std::sin(kPi * d) / (kPi * d);
                const double w = 0.5 * (1.0 + std::cos(kPi * d / kHalf));
                v += static_cast<double>(s[i + static_cast<size_t>(t)]) * sinc * w;
            }
            peak = std::max(peak, static_cast<float>(std::abs(v)));
        }
    }
    return peak;
}

float Db(float linear) { return 20.0f * std::log10(linear); }

}  // namespace

TEST(MasterLimiter, UnderTheKneeTheSignalPassesBitForBitOnlyLate) {
    MasterLimiter limiter(kRate);
    const std::vector<float> in = Sine(440.0, 0.3, 4000, [](double) { return 0.3; });
    ASSERT_LT(0.3f, limiter.kneeStart());
    std::vector<float> out = in;
    limiter.Process(out.data(), static_cast<int>(out.size()));
    const auto late = static_cast<size_t>(limiter.latency());
    ASSERT_GT(late, 0u);
    for (size_t i = 0; i < late; ++i) ASSERT_EQ(out[i], 0.0f);
    for (size_t i = late; i < out.size(); ++i) ASSERT_EQ(out[i], in[i - late]) << i;
    EXPECT_EQ(limiter.gain(), 1.0f);
}

TEST(MasterLimiter, LoudPassagesStayUnderTheCeilingBetweenSamplesToo) {
    struct Case {
        const char* what;
        double hz;
        double phase;
        double (*amplitude)(double t);
    };
    // A quarter of the rate with its crests between samples: the samples show 0.71 of the
    // wave's height. Then a loud bass, and a sudden burst out of silence.
    const Case cases[] = {
        {"crests between the samples", kRate / 4.0, kPi / 4.0, [](double) { return 1.6; }},
        {"a loud low tone", 110.0, 0.0, [](double) { return 2.0; }},
        {"a burst out of silence", 3000.0, 0.0, [](double t) { return t < 0.1 ? 0.0 : 1.8; }},
    };
    for (const Case& c : cases) {
        MasterLimiter limiter(kRate);
        std::vector<float> s = Sine(c.hz, c.phase, kRate / 2, c.amplitude);
        ASSERT_GT(TruePeak(s), limiter.ceiling() * 1.5f) << c.what;
        limiter.Process(s.data(), static_cast<int>(s.size()));
        EXPECT_LE(Db(TruePeak(s)), Db(limiter.ceiling()) + 0.1f) << c.what;
        EXPECT_GT(Db(TruePeak(s)), Db(limiter.ceiling()) - 1.5f)
            << c.what << ": pressed, not ducked";
    }
}

TEST(MasterLimiter, TheGainEasesDownAheadOfAPeakAndNoRunOfTopsIsSquaredOff) {
    MasterLimiter limiter(kRate);
    // Silence, then a tone that swells from well over the ceiling to twice that.
    std::vector<float> s =
        Sine(500.0, 0.0, kRate, [](double t) { return t < 0.2 ? 0.0 : 1.0 + (t - 0.2) * 1.25; });
    float biggestStep = 0.0f;
    float last = limiter.gain();
    for (float& x : s) {
        limiter.Process(&x, 1);
        biggestStep = std::max(biggestStep, std::abs(limiter.gain() - last));
        last = limiter.gain();
    }
    // An instant attack would drop the gain by half in one sample at the onset.
    EXPECT_LT(biggestStep, 0.02f);
    const float top = *std::max_element(s.begin(), s.end());
    EXPECT_LT(top, limiter.ceiling());
    // The crests rise with the swell, under the ceiling: none is parked on it.
    const auto at = [&](double t) { return s.begin() + static_cast<long>(t * kRate); };
    const float early = *std::max_element(at(0.25), at(0.35));
    const float late = *std::max_element(at(0.9), s.end());
    EXPECT_GT(Db(late) - Db(early), 0.05f);
    // A flat top, as a clip leaves, is a run of samples on one level; a rounded crest of this
    // tone has at most two samples within 0.01 dB of its top.
    int run = 0, longest = 0;
    for (float v : s) {
        run = v >= top * 0.99885f ? run + 1 : 0;
        longest = std::max(longest, run);
    }
    EXPECT_LE(longest, 2);
}

TEST(MasterLimiter, SamplesThatAreNotFiniteComeInAsSilence) {
    MasterLimiter limiter(kRate);
    std::vector<float> s(400, 0.2f);
    s[10] = NAN;
    s[11] = INFINITY;
    limiter.Process(s.data(), static_cast<int>(s.size()));
    const auto late = static_cast<size_t>(limiter.latency());
    EXPECT_EQ(s[late + 10], 0.0f);
    EXPECT_EQ(s[late + 11], 0.0f);
    EXPECT_EQ(s[late + 12], 0.2f);
    for (float v : s) EXPECT_TRUE(std::isfinite(v));
}

TEST(MasterLimiter, SamplesUnderTheKneeWithCrestsOverItBetweenThemArePressed) {
    MasterLimiter limiter(kRate);
    // A quarter of the rate, crests halfway between samples: each sample is 0.71 of the crest.
    static float height = 0.0f;
    height = limiter.kneeStart() * 1.3f;
    std::vector<float> s =
        Sine(kRate / 4.0, kPi / 4.0, kRate / 10, [](double) { return double{height}; });
    const float loudest = std::abs(*std::max_element(
        s.begin(), s.end(), [](float a, float b) { return std::abs(a) < std::abs(b); }));
    ASSERT_LT(loudest, limiter.kneeStart());
    limiter.Process(s.data(), static_cast<int>(s.size()));
    EXPECT_LT(limiter.gain(), 0.999f) << "the crests between the samples count";
}

TEST(MasterLimiter, AClickInAQuietStretchIsPressedAndTheQuietAroundItPassesUntouched) {
    MasterLimiter limiter(kRate);
    // Quiet noise, each lone loud sample a little later after the last than the one before, so
    // that every distance from the quiet run before it to the look-ahead is met.
    std::vector<float> in(6000);
    uint32_t state = 12345u;
    for (float& x : in) {
        state = state * 1664525u + 1013904223u;
        x = 0.25f * (static_cast<float>(state >> 8) / 8388608.0f - 1.0f);
    }
    std::vector<size_t> clicks;
    for (size_t at = 200, gap = 1; at < in.size() - 200; at += 60 + gap, ++gap) {
        in[at] = 1.5f;
        clicks.push_back(at);
    }
    std::vector<float> out = in;
    // In blocks of a device's size, so runs of quiet start and end inside and across them.
    for (size_t at = 0; at < out.size(); at += 441)
        limiter.Process(out.data() + at, static_cast<int>(std::min<size_t>(441, out.size() - at)));
    const auto late = static_cast<size_t>(limiter.latency());
    for (size_t at : clicks)
        EXPECT_LE(std::abs(out[at + late]), limiter.ceiling()) << "the click at " << at;
    // Before the first click nothing is pressed: the noise comes out as it went in.
    for (size_t i = late; i < clicks.front() - 40; ++i) ASSERT_EQ(out[i], in[i - late]) << i;
}
