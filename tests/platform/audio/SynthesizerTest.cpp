/*
 * Renders short sounds and measures the samples instead of comparing them with stored audio. The
 * helpers estimate the power at one frequency, the cycles per second and the RMS level over a
 * half-open sample range, and Tone builds a plain voice for the tests to alter. Render is used
 * where the finished, normalised sound matters, AddVoice with a caller's buffer where raw gain or
 * placement does. Drive is tested on samples made by hand.
 */
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>

#include "platform/audio/Synthesizer.h"

namespace {

constexpr int kRate = 44100;

// Power of `samples` at `hz` (Goertzel), over [from, to).
double Power(const std::vector<float>& samples, double hz, size_t from, size_t to) {
    const double w = 2.0 * 3.14159265358979 * hz / kRate;
    const double coeff = 2.0 * std::cos(w);
    double s1 = 0.0, s2 = 0.0;
    for (size_t i = from; i < to; ++i) {
        // A two-term recurrence tuned to w: energy at that frequency builds up in s1 and s2, so
        // one pass does without a whole spectrum.
        const double s0 = static_cast<double>(samples[i]) + coeff * s1 - s2;
        s2 = s1;
        s1 = s0;
    }
    // Squared magnitude, free of phase. It grows with the length of the range, so compare values
    // taken over the same range.
    return s1 * s1 + s2 * s2 - coeff * s1 * s2;
}

// Upward zero crossings per second over [from, to).
double CrossingRate(const std::vector<float>& samples, size_t from, size_t to) {
    int crossings = 0;
    // A simple wave crosses upward once a cycle, which makes the rate its frequency. One crossing
    // more or less shifts the result by kRate / (to - from).
    for (size_t i = from + 1; i < to; ++i) crossings += samples[i - 1] < 0.0f && samples[i] >= 0.0f;
    return crossings * static_cast<double>(kRate) / static_cast<double>(to - from);
}

double Rms(const std::vector<float>& samples, size_t from, size_t to) {
    double sum = 0.0;
    for (size_t i = from; i < to; ++i) sum += static_cast<double>(samples[i] * samples[i]);
    return std::sqrt(sum / static_cast<double>(to - from));
}

SynthVoice Tone(Waveform wave, float hz, float seconds) {
    SynthVoice v;
    v.wave = wave;
    v.frequency = hz;
    v.length = seconds;
    // Full sustain between 5 ms ramps leaves a level middle in which to measure.
    v.envelope = {0.005f, 0.0f, 1.0f, 0.005f};
    return v;
}

}  // namespace

TEST(Synthesizer, AOneShotLastsItsLongestVoiceAtAnyRate) {
    SoundRecipe recipe;
    SynthVoice late = Tone(Waveform::Square, 300, 0.2f);
    late.start = 0.1f;
    late.envelope.release = 0.05f;
    SynthVoice ringing = Tone(Waveform::Sine, 500, 0.05f);
    ringing.envelope.release = 0.4f;
    // The late voice ends at 0.1 + 0.2 + 0.05 = 0.35 s, the ringing one at 0.05 + 0.4 = 0.45 s, so
    // the release has to count towards the length. At 44100 that is 2205 + 17640 = 19845 samples.
    recipe.voices = {late, ringing};
    for (int rate : {44100, 22050, 48000}) {
        const std::vector<float> samples = Synthesizer(rate).Render(recipe);
        const auto expected =
            static_cast<size_t>(std::lround(0.05 * rate) + std::lround(0.4 * rate));
        EXPECT_EQ(samples.size(), expected) << rate;
    }
    EXPECT_TRUE(Synthesizer().Render(SoundRecipe{}).empty());
}

TEST(Synthesizer, ASineAt440HzHasItsEnergyAt440Hz) {
    const std::vector<float> s = Synthesizer().Render({{Tone(Waveform::Sine, 440, 1.0f)}, 0.8f});
    // The first and last tenth of a second are left out to keep the ramps from spreading energy to
    // other frequencies.
    const size_t from = kRate / 10, to = kRate * 9 / 10;
    const double at440 = Power(s, 440, from, to);
    // The semitone neighbours, the octave below and the second and third harmonics must all lie 30
    // dB or more under the tone.
    for (double other : {415.3, 466.2, 220.0, 880.0, 1320.0})
        EXPECT_GT(at440, 1000.0 * Power(s, other, from, to)) << other;
    EXPECT_NEAR(CrossingRate(s, from, to), 440.0, 2.0);
}

TEST(Synthesizer, APitchGlideEndsOnItsTarget) {
    SynthVoice v = Tone(Waveform::Triangle, 220, 0.6f);
    v.frequencyEnd = 880;
    v.sweepTime = 0.1f;
    const std::vector<float> s = Synthesizer().Render({{v}, 0.8f});
    // The window is 1102 samples, so a crossing weighs about 40 Hz and the tolerance admits 5, 6
    // or 7 of them.
    EXPECT_NEAR(CrossingRate(s, 0, kRate / 40), 250.0, 60.0);  // still low at the start
    // Measured from 0.2 s, after the 0.1 s sweep is over, to 0.5 s, before the voice ends at 0.6
    // s.
    EXPECT_NEAR(CrossingRate(s, kRate / 5, kRate / 2), 880.0, 4.0);
}

TEST(Synthesizer, PeaksExactlyAtItsLevelHoweverLoudTheVoices) {
    SoundRecipe loud;
    for (Waveform w : {Waveform::Square, Waveform::Saw, Waveform::Noise, Waveform::Triangle}) {
        SynthVoice v = Tone(w, 110, 0.3f);
        // Gain, unison and a resonant filter push the raw mix far from the wanted level, so the
        // peak can match only if the finished mix is scaled.
        v.gain = 4.0f;
        v.unison = 8;
        v.detune = 30.0f;
        v.filter = {FilterMode::LowPass, 8000.0f, 200.0f, 0.0f, 12.0f};
        loud.voices.push_back(v);
    }
    for (float level : {0.9f, 0.25f}) {
        loud.level = level;
        const std::vector<float> s = Synthesizer().Render(loud);
        float peak = 0.0f;
        for (float x : s) peak = std::max(peak, std::abs(x));
        EXPECT_FLOAT_EQ(peak, level);
    }
}

TEST(Synthesizer, VoicesStartAndEndInSilenceEvenWithoutAttackOrRelease) {
    SynthVoice v = Tone(Waveform::Square, 1000, 0.05f);
    v.envelope = {0.0f, 0.0f, 1.0f, 0.0f};
    const std::vector<float> s = Synthesizer().Render({{v}, 1.0f});
    ASSERT_FALSE(s.empty());
    EXPECT_EQ(s.front(), 0.0f);
    EXPECT_EQ(s.back(), 0.0f);
    // A click would jump; the 1 ms ramps keep the first and last steps small.
    EXPECT_LT(std::abs(s[1] - s[0]), 0.05f);
    EXPECT_LT(std::abs(s[s.size() - 1] - s[s.size() - 2]), 0.05f);
}

TEST(Synthesizer, FiltersPassAndStopTheirBands) {
    struct Case {
        FilterMode mode;
        float hz;
        double minGain, maxGain;
    };
    const Case cases[] = {
        {FilterMode::LowPass, 200, 0.95, 1.05},   {FilterMode::LowPass, 8000, 0.0, 0.03},
        {FilterMode::HighPass, 200, 0.0, 0.06},   {FilterMode::HighPass, 8000, 0.95, 1.05},
        {FilterMode::BandPass, 1000, 0.95, 1.05}, {FilterMode::BandPass, 100, 0.0, 0.06},
        {FilterMode::BandPass, 10000, 0.0, 0.06},
    };
    const Synthesizer synth;
    for (const Case& c : cases) {
        SynthVoice dry = Tone(Waveform::Sine, c.hz, 0.5f);
        SynthVoice wet = dry;
        // With a Q of 0.707 a second-order low or high pass has no bump at its corner. Its slope
        // leaves about 1/64 = 0.016 at 8000 Hz, under the 0.03 limit, where a first-order slope
        // would leave about 1/8 and fail.
        wet.filter = {c.mode, 1000.0f, 0.0f, 0.0f, c.mode == FilterMode::BandPass ? 2.0f : 0.707f};
        std::vector<float> a(kRate), b(kRate);
        // AddVoice is called directly because Render scales to a set peak, which would hide the
        // filter's gain.
        synth.AddVoice(dry, 1.0f, a, 0, false, 1);
        synth.AddVoice(wet, 1.0f, b, 0, false, 1);
        // Both ranges run from 0.1 to 0.4 s, inside the 0.5 s tone, and dividing by the dry level
        // cancels that of the wave itself.
        const double gain = Rms(b, kRate / 10, kRate * 2 / 5) / Rms(a, kRate / 10, kRate * 2 / 5);
        EXPECT_GE(gain, c.minGain) << static_cast<int>(c.mode) << " at " << c.hz;
        EXPECT_LE(gain, c.maxGain) << static_cast<int>(c.mode) << " at " << c.hz;
    }
}

TEST(Synthesizer, AVoicePastTheEndWrapsToTheStartOrIsCut) {
    const Synthesizer synth;
    const SynthVoice v = Tone(Waveform::Saw, 200, 0.01f);  // 441 + 221 samples
    std::vector<float> wrapped(1000, 0.0f), cut(1000, 0.0f);
    synth.AddVoice(v, 1.0f, wrapped, 500, true, 1);
    synth.AddVoice(v, 1.0f, cut, 500, false, 1);
    // The voice covers 500 to 1161, so 162 samples pass the end and land on 0 to 161; the range
    // stays within them.
    EXPECT_GT(Rms(wrapped, 0, 150), 0.02);  // the release, carried round
    EXPECT_EQ(Rms(cut, 0, 500), 0.0);
    // Wrapping may change nothing in the part that fits before the end.
    EXPECT_EQ(std::vector<float>(wrapped.begin() + 500, wrapped.end()),
              std::vector<float>(cut.begin() + 500, cut.end()));
}

// A quiet tone with one short loud burst: driving it presses the burst, not the tone.
TEST(Synthesizer, DriveRaisesTheBodyAgainstItsPeaksWithoutASharpEdge) {
    constexpr float kDrive = 12.0f;
    // 12 dB down is a factor of about 0.251: the burst at 1.0 lies above it, the tone at 0.1
    // below.
    const float threshold = std::pow(10.0f, -kDrive / 20.0f);
    struct Case {
        size_t burstAt;
        bool wrap;
    };
    // In a one-shot; and at a loop's start, whose peak the end of the loop must see coming.
    for (const Case c : {Case{kRate / 4, false}, Case{0, true}}) {
        std::vector<float> s(kRate);
        for (size_t i = 0; i < s.size(); ++i) {
            const bool burst = i >= c.burstAt && i < c.burstAt + 220;
            // One cycle takes about 220 samples, so the burst holds a whole one and reaches its
            // full height wherever it starts.
            s[i] = (burst ? 1.0f : 0.1f) * std::sin(0.0285f * static_cast<float>(i));
        }
        const std::vector<float> dry = s;
        Synthesizer().Drive(s, kDrive, Synthesizer::kLoopRelease, c.wrap);
        const auto gain = [&](size_t from, size_t to) {
            return Rms(s, from, to) / Rms(dry, from, to);
        };
        float peak = 0.0f;
        for (float x : s) peak = std::max(peak, std::abs(x));
        EXPECT_LE(peak, threshold * 1.0001f) << c.burstAt;
        EXPECT_GT(peak, threshold * 0.9f) << "the burst is pressed to the threshold, no further";
        // Far from the burst the tone is untouched, so normalised it stands kDrive dB higher.
        const size_t far = (c.burstAt + kRate / 2) % kRate;
        EXPECT_NEAR(gain(far, far + 441), 1.0, 0.01) << c.burstAt;
        // The gain goes down ahead of the burst (across the seam for a loop), and gradually.
        const size_t before = (c.burstAt + kRate - 176) % kRate;
        EXPECT_LT(gain(before, before + 44), 0.95) << c.burstAt;
        // Full reduction would be a gain near 0.251; staying above twice that shows the gain is
        // still on its way down.
        EXPECT_GT(gain(before, before + 44), 2.0 * static_cast<double>(threshold)) << c.burstAt;
    }
    // A drive of 0 dB must return the samples bit for bit, full-scale peak included.
    std::vector<float> untouched = {0.5f, -1.0f, 0.25f};
    Synthesizer().Drive(untouched, 0.0f, Synthesizer::kOneShotRelease, false);
    EXPECT_EQ(untouched, (std::vector<float>{0.5f, -1.0f, 0.25f}));
}
