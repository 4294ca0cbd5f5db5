#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>

#include "platform/audio/Sequencer.h"

namespace {

constexpr int kRate = 44100;

float MaxStep(const std::vector<float>& s, size_t from, size_t to) {
    float most = 0.0f;
    for (size_t i = from + 1; i < to; ++i) most = std::max(most, std::abs(s[i] - s[i - 1]));
    return most;
}

float Peak(const std::vector<float>& s, size_t from, size_t to) {
    float most = 0.0f;
    for (size_t i = from; i < to; ++i) most = std::max(most, std::abs(s[i]));
    return most;
}

MusicPart Part(Waveform wave, std::vector<SeqNote> notes, int patternSteps) {
    SynthVoice v;
    v.wave = wave;
    v.frequency = 220.0f;
    v.envelope = {0.002f, 0.0f, 1.0f, 0.01f};
    MusicPart p;
    p.instrument = {v};
    p.notes = std::move(notes);
    p.patternSteps = patternSteps;
    return p;
}

}  // namespace

TEST(Sequencer, ALoopLastsItsBeatsAtItsTempo) {
    MusicRecipe m;
    m.tempo = 120.0f;
    m.beats = 8;
    m.parts = {Part(Waveform::Sine, {{0, 1, 0.0f, 1.0f}}, 16)};
    EXPECT_EQ(Sequencer().Render(m).size(), 4u * kRate);
    m.tempo = 110.0f;
    m.beats = 32;
    EXPECT_EQ(Sequencer().LoopLength(m),
              static_cast<size_t>(std::llround(32 * 60.0 / 110 * kRate)));
    EXPECT_EQ(Sequencer(48000).LoopLength(m),
              static_cast<size_t>(std::llround(32 * 60.0 / 110 * 48000)));
}

TEST(Sequencer, NotesStartOnTheirStepsAndPatternsRepeat) {
    // 120 bpm, 4 steps a beat: 5512.5 samples a step; a hit on step 4 of an 8-step pattern,
    // in a loop of 16 steps, sounds on steps 4 and 12.
    MusicRecipe m;
    m.tempo = 120.0f;
    m.beats = 4;
    m.parts = {Part(Waveform::Square, {{4, 1, 0.0f, 1.0f}}, 8)};
    const std::vector<float> s = Sequencer().Render(m);
    const auto step = [](double n) { return static_cast<size_t>(std::llround(n * 5512.5)); };
    EXPECT_EQ(Peak(s, 0, step(4)), 0.0f);
    EXPECT_GT(Peak(s, step(4), step(5)), 0.3f);
    EXPECT_EQ(Peak(s, step(6), step(12)), 0.0f);
    EXPECT_GT(Peak(s, step(12), step(13)), 0.3f);
}

TEST(Sequencer, ANoteRingingPastTheEndContinuesAtTheStartWithoutASeam) {
    // A long sine note over the last beat whose release runs a second past the loop's end.
    MusicRecipe m;
    m.tempo = 120.0f;
    m.beats = 4;
    MusicPart pad = Part(Waveform::Sine, {{12, 4, 220.0f, 1.0f}}, 16);
    pad.instrument[0].envelope = {0.05f, 0.0f, 1.0f, 1.0f};
    m.parts = {pad};
    const std::vector<float> s = Sequencer().Render(m);
    const size_t n = s.size();
    EXPECT_GT(Peak(s, 0, 2000), 0.2f);  // the tail came round
    const float seam = std::abs(s.front() - s.back());
    EXPECT_LE(seam, 1.2f * MaxStep(s, n - 2000, n));
    EXPECT_LT(seam, 0.02f);
}

TEST(Sequencer, EchoesOfTheLoopsEndComeBackAtItsStart) {
    // One short hit half a beat before the end; its echo a beat later lands half a beat in.
    MusicRecipe m;
    m.tempo = 120.0f;
    m.beats = 4;
    MusicPart hit = Part(Waveform::Saw, {{14, 1, 0.0f, 1.0f}}, 16);
    hit.echo = {1.0f, 0.0f, 0.5f};
    m.parts = {hit};
    const std::vector<float> s = Sequencer().Render(m);
    const size_t beat = kRate / 2;
    EXPECT_EQ(Peak(s, 0, beat / 2 - 10), 0.0f);
    EXPECT_GT(Peak(s, beat / 2, beat / 2 + 2000), 0.1f);
    EXPECT_EQ(Peak(s, beat, 3 * beat), 0.0f);
}
