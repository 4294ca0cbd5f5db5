// What the synthesiser renders: voices of oscillators shaped by an envelope, a pitch sweep and
// a filter. Plain data, so recipes can be authored as files and rendered on any thread.
#pragma once

#include <cstdint>
#include <vector>

enum class Waveform : uint8_t { Sine, Square, Saw, Triangle, Noise };

enum class FilterMode : uint8_t { Off, LowPass, HighPass, BandPass };

/// Amplitude over a voice's life. Times in seconds; attack and release shorter than 1 ms are
/// lengthened to 1 ms, so no voice starts or stops with a click.
struct Envelope {
    float attack = 0.002f;  // 0 up to full level
    float decay = 0.0f;     // full level down to sustain
    float sustain = 1.0f;   // level held while the gate is open, 0 to 1
    float release = 0.02f;  // level at gate close down to 0, after the gate
};

/// A resonant two-pole filter whose cutoff may glide once, exponentially. The band-pass has
/// unity gain at its centre whatever the resonance.
struct SynthFilter {
    FilterMode mode = FilterMode::Off;
    float cutoff = 20000.0f;   // Hz at the voice's start
    float cutoffEnd = 0.0f;    // Hz reached at the end of the glide; 0 keeps `cutoff`
    float sweepTime = 0.0f;    // seconds of the glide; 0 glides over the gate
    float resonance = 0.707f;  // Q; 0.707 is flat, higher rings at the cutoff
};

/// One oscillator voice (or a few detuned copies of it) with its own envelope and filter.
struct SynthVoice {
    Waveform wave = Waveform::Sine;
    float duty = 0.5f;          // share of the cycle a square spends high, (0, 1)
    float frequency = 440.0f;   // Hz at the voice's start; noise ignores it
    float frequencyEnd = 0.0f;  // Hz reached at the end of the glide; 0 keeps `frequency`
    float sweepTime = 0.0f;     // seconds of the pitch glide; 0 glides over the gate
    int unison = 1;             // detuned copies, 1 to 8
    float detune = 0.0f;        // cents between the lowest and the highest copy
    float gain = 1.0f;
    Envelope envelope;
    SynthFilter filter;
    float start = 0.0f;   // seconds after the sound begins
    float length = 0.1f;  // gate in seconds: how long the voice is held before its release
};

/// A one-shot sound: every voice mixed, its peaks driven into a look-ahead limiter, then scaled
/// so the loudest sample is exactly `level`.
struct SoundRecipe {
    std::vector<SynthVoice> voices;
    float level = 0.8f;  // peak of the rendered samples, (0, 1]
    float drive = 0.0f;  // dB the body is raised against its peaks; 0 leaves the shape alone
};
