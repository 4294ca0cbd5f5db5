/*
 * Renders each part into its own loop-sized buffer, adds the part's echo there, and sums the
 * buffers into the mix. Drive and normalisation then act on the whole mix. All timing derives from
 * the rounded loop length, so the steps fill the loop exactly.
 */
#include "platform/audio/Sequencer.h"

#include <algorithm>
#include <cmath>

namespace {

// Repeats fainter than this are left out of an echo.
constexpr float kEchoFloor = 1e-3f;
// With feedback at 0.95 and a mix of 0.3, 112 repeats would stay above the floor, so this cap ends
// the echo first.
constexpr int kMaxEchoes = 64;

// Adds the echo of a periodic signal: its copies delayed by whole multiples of `delay`,
// wrapped around the loop, each `feedback` times the one before.
void AddEcho(std::vector<float>& part, size_t delay, const SeqEcho& echo) {
    const size_t size = part.size();
    // A delay of whole loops would only lay the copies over the dry part, making it louder.
    if (size == 0 || delay % size == 0) return;
    // The repeats read this copy, since adding them from the buffer being written would echo the
    // echoes.
    const std::vector<float> dry = part;
    float level = echo.mix;
    for (int k = 1; k <= kMaxEchoes && level >= kEchoFloor; ++k) {
        // In a loop of 100 samples with a delay of 30, the fourth repeat shifts by 120 % 100 = 20,
        // so sample 5 receives dry sample 85.
        const size_t shift = (static_cast<size_t>(k) * delay) % size;
        // dry[i - shift] for i >= shift, and the wrapped tail for i < shift.
        for (size_t i = 0; i < shift; ++i) part[i] += level * dry[size - shift + i];
        for (size_t i = shift; i < size; ++i) part[i] += level * dry[i - shift];
        level *= std::clamp(echo.feedback, 0.0f, 0.95f);
    }
}

}  // namespace

Sequencer::Sequencer(int sampleRate) : synth_(sampleRate) {}

size_t Sequencer::LoopLength(const MusicRecipe& recipe) const {
    // Written as a negated test so that a NaN tempo also gives 0.
    if (!(recipe.tempo > 0.0f) || recipe.beats <= 0) return 0;
    const double seconds = recipe.beats * 60.0 / static_cast<double>(recipe.tempo);
    return static_cast<size_t>(std::llround(seconds * synth_.sampleRate()));
}

std::vector<float> Sequencer::Render(const MusicRecipe& recipe) const {
    const size_t size = LoopLength(recipe);
    const int totalSteps = recipe.beats * std::max(recipe.stepsPerBeat, 1);
    std::vector<float> mix(size, 0.0f);
    if (size == 0) return mix;
    const double samplesPerStep = static_cast<double>(size) / totalSteps;
    const double rate = synth_.sampleRate();

    std::vector<float> part(size);
    uint32_t seed = 1;
    for (const MusicPart& p : recipe.parts) {
        if (p.patternSteps <= 0) continue;
        std::fill(part.begin(), part.end(), 0.0f);
        for (int from = 0; from < totalSteps; from += p.patternSteps) {
            for (const SeqNote& note : p.notes) {
                const int step = from + note.step;
                // Notes beyond the pattern are dropped, as are steps past the loop's end when the
                // last repetition is cut off.
                if (note.step >= p.patternSteps || step >= totalSteps) continue;
                // Rounded from the step index, not summed up, so errors do not build: at 5088.47
                // samples per step, step 3 starts at 15265.
                const auto offset = static_cast<size_t>(std::llround(step * samplesPerStep));
                const auto gate = static_cast<float>(note.length * samplesPerStep / rate);
                for (const SynthVoice& layer : p.instrument) {
                    SynthVoice v = layer;
                    v.start = 0.0f;
                    v.length = gate;
                    if (note.frequency > 0.0f) {
                        const float end =
                            layer.frequencyEnd > 0.0f ? layer.frequencyEnd : layer.frequency;
                        // A layer gliding from 880 to 440 Hz has a ratio of 2, so a 220 Hz note
                        // glides from 440 to 220.
                        v.frequency = note.frequency * (layer.frequency / end);
                        v.frequencyEnd = note.frequency;
                    }
                    synth_.AddVoice(v, p.gain * note.velocity, part, offset, true, seed++);
                }
            }
        }
        if (p.echo.beats > 0.0f) {
            const double delay =
                static_cast<double>(p.echo.beats) * 60.0 / static_cast<double>(recipe.tempo) * rate;
            AddEcho(part, static_cast<size_t>(std::llround(delay)), p.echo);
        }
        for (size_t i = 0; i < size; ++i) mix[i] += part[i];
    }
    synth_.Drive(mix, recipe.drive, Synthesizer::kLoopRelease, true);
    // Comes last, since any later change of level would move the peak off the recipe's level.
    Synthesizer::Normalise(mix, recipe.level);
    return mix;
}
