// Mixes the playing audio sources into one mono stream and runs it through the master
// low-pass filter. Owned by the engine. The audio device pulls it from its own thread; the
// game's calls reach it through AudioSource and AudioLowPassFilter, which take its lock for a
// few instructions. Game logic never locks.
#pragma once

#include <atomic>
#include <cstdint>
#include <mutex>
#include <vector>

#include "platform/audio/LowPassFilter.h"

class Mixer {
  public:
    static constexpr int kDefaultSampleRate = 44100;
    /// The cutoff range of the master low-pass filter, in Hz.
    static constexpr float kMinCutoff = 10.0f;
    static constexpr float kMaxCutoff = 22000.0f;
    /// Time constant of the cutoff's glide.
    static constexpr float kGlideSeconds = 0.01f;

    explicit Mixer(int sampleRate = kDefaultSampleRate);
    Mixer(const Mixer&) = delete;
    Mixer& operator=(const Mixer&) = delete;

    /// The engine's mixer, or a process-wide one when no engine runs (plain unit tests).
    static Mixer& Current();
    static void SetCurrent(Mixer* mixer);

    int sampleRate() const { return sampleRate_; }

    /// Cutoff of the master low-pass filter, clamped to [kMinCutoff, kMaxCutoff]; a value that
    /// is not a number is refused. The filter glides there from the next block the device
    /// pulls, most of the way within kGlideSeconds, so a sudden change does not click.
    void SetLowPassCutoff(float hz);
    float lowPassCutoff() const;
    /// Off, the output is not filtered at all (no low-pass filter in the scene).
    void SetLowPassEnabled(bool on);
    bool lowPassEnabled() const;

    /// Writes `frames` mono samples in [-1, 1], advancing every playing source. Called by the
    /// audio device (any thread); holds the lock while it mixes and never allocates.
    void Render(float* out, int frames);
    /// Samples rendered so far.
    uint64_t renderedFrames() const { return rendered_.load(std::memory_order_relaxed); }
    /// Sources attached (one per AudioSource alive).
    int sourceCount() const;

  private:
    friend class AudioSource;

    /// A source's playback state, read and written only under the mutex. The source owns it;
    /// the clip it points into outlives the pointer because the source drops the pointer
    /// (under the lock) before it lets go of the clip.
    struct Voice {
        const float* data = nullptr;
        uint32_t length = 0;
        double rateRatio = 1.0;  // clip sample rate / output sample rate
        double step = 1.0;       // rateRatio × pitch
        double position = 0.0;   // in clip samples
        float gain = 1.0f;
        float currentGain = 1.0f;  // follows gain in a short ramp, so volume changes do not click
        bool loop = false;
        bool playing = false;
    };

    void Attach(Voice& voice);
    void Detach(Voice& voice);
    static void Mix(Voice& voice, float* out, int frames);
    void Filter(float* out, int frames);

    const int sampleRate_;
    mutable std::mutex mutex_;
    std::vector<Voice*> voices_;
    LowPassFilter filter_;
    float cutoff_ = kMaxCutoff;       // where the game wants it
    float glideCutoff_ = kMaxCutoff;  // where the filter is now
    float glideStep_;                 // fraction of the way (in octaves) per chunk
    bool filterOn_ = false;
    std::atomic<uint64_t> rendered_{0};
};
