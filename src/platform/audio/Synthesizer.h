// Renders sound recipes to mono float samples: oscillators with band-limited edges, an
// envelope, exponential pitch and cutoff glides and a resonant filter per voice. Pure and
// deterministic, so start-up can render every sound on a background thread.
#pragma once

#include <cstddef>
#include <cstdint>
#include <vector>

#include "platform/audio/SoundRecipe.h"

class Synthesizer {
  public:
    static constexpr int kDefaultSampleRate = 44100;

    /// `sampleRate` in Hz; values below 8000 are raised to 8000.
    explicit Synthesizer(int sampleRate = kDefaultSampleRate);

    int sampleRate() const { return sampleRate_; }

    /// A one-shot: as many samples as its longest voice lasts (start, gate and release), scaled
    /// so the loudest sample is exactly the recipe's level. No voices gives no samples.
    std::vector<float> Render(const SoundRecipe& recipe) const;

    /// Samples a voice lasts from its own start: its gate plus its release.
    size_t VoiceLength(const SynthVoice& voice) const;

    /// Adds `voice`, times `gain`, into `out` from sample `offset` on (its `start` is not
    /// applied here). With `wrap`, samples past the end continue at the start, which is how a
    /// loop stays seamless; without, they are dropped. `seed` picks the voice's noise.
    void AddVoice(const SynthVoice& voice, float gain, std::vector<float>& out, size_t offset,
                  bool wrap, uint32_t seed) const;

    /// Scales `samples` so the loudest one is `level` (clamped to [0, 1]); silence stays silent.
    static void Normalise(std::vector<float>& samples, float level);

    /// Holds every sample under `driveDb` below the loudest one with a smooth gain, as a
    /// look-ahead limiter does: the gain starts down a few milliseconds (kDriveAttack) ahead of
    /// a peak and recovers over `releaseSeconds`, so that once normalised the body of the sound is
    /// up to `driveDb` louder and only its peaks are pressed. With `wrap` the samples are a
    /// loop and the gain runs on across the seam. 0 dB (or less) changes nothing.
    void Drive(std::vector<float>& samples, float driveDb, float releaseSeconds, bool wrap) const;
    /// Long enough that a voice's own attack ramp is not squashed into a click.
    static constexpr float kDriveAttack = 0.004f;
    /// A one-shot lasts a few tenths of a second: its gain must come back within it. A loop's
    /// comes back slower, so the bass under a drum hit does not wobble.
    static constexpr float kOneShotRelease = 0.03f;
    static constexpr float kLoopRelease = 0.08f;

  private:
    size_t Samples(float seconds) const;

    int sampleRate_;
};
