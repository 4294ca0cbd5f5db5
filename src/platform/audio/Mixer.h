// Mixes the playing audio sources into one mono stream, runs it through the master low-pass
// filter, a master gain and a true-peak limiter (which plays it a millisecond and a half
// late). Nothing it does to the stream steps: a sound cut short fades out, the filter fades in
// and out, and the limiter never clips. Owned by the
// engine. The audio device pulls it from its own thread; the game's calls reach it through
// AudioSource and AudioLowPassFilter, which take its lock for a few instructions. Game logic never
// locks.
#pragma once

#include <array>
#include <atomic>
#include <cstdint>
#include <mutex>
#include <vector>

#include "platform/audio/LowPassFilter.h"
#include "platform/audio/MasterLimiter.h"

class Mixer {
  public:
    static constexpr int kDefaultSampleRate = 44100;
    /// The cutoff range of the master low-pass filter, in Hz.
    static constexpr float kMinCutoff = 10.0f;
    static constexpr float kMaxCutoff = 22000.0f;
    /// Time constant of the cutoff's glide.
    static constexpr float kGlideSeconds = 0.01f;
    /// How long the master filter takes to fade in or out when it is switched.
    static constexpr float kFilterFadeSeconds = 0.03f;
    /// The fade of a sound cut short (stopped, or played again over itself), unless its
    /// source asks for another: long enough not to click, short enough to read as a cut.
    static constexpr float kDefaultFadeOut = 0.01f;
    /// Gain on the whole mix before the limiter (the game sets its own loudness).
    static constexpr float kDefaultMasterGain = 1.0f;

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
    /// Off, the output is not filtered at all (no low-pass filter in the scene). Either way
    /// the filtered sound fades over kFilterFadeSeconds; switched on again before it has gone
    /// (a scene reload swaps the filter), it carries on from where it was.
    void SetLowPassEnabled(bool on);
    bool lowPassEnabled() const;
    /// Linear, clamped to [0, 4]; a value that is not a number is refused.
    void SetMasterGain(float gain);
    float masterGain() const;
    /// The master limiter's settings, as the mixer was made with them.
    const MasterLimiter& limiter() const { return limiter_; }

    /// A second gain on the whole mix, clamped to [0, 1]: the engine ducks the sound with it
    /// while a full-screen advertisement shows. Ramps like a volume, so it does not click.
    void SetDuckGain(float gain);
    float duckGain() const;

    /// Writes `frames` mono samples, never past the limiter's ceiling, advancing every playing
    /// source. Called by the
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
        // The sound that was cut short, fading out from where it was: a second play head on
        // the same clip.
        double tailPosition = 0.0;
        float tailGain = 0.0f;
        float fadeStep = 1.0f;  // gain lost per output sample while fading out
        bool tailing = false;
        /// Under the lock: what is playing now goes on as a fading tail.
        void CutShort() {
            if (!playing) return;
            tailPosition = position;
            tailGain = currentGain;
            tailing = tailGain > 0.0f;
            playing = false;
        }
    };

    void Attach(Voice& voice);
    void Detach(Voice& voice);
    static void Mix(Voice& voice, float* out, int frames);
    static void MixTail(Voice& voice, float* out, int frames);
    void Filter(float* out, int frames);
    void Duck(float* out, int frames);

    const int sampleRate_;
    mutable std::mutex mutex_;
    std::vector<Voice*> voices_;
    LowPassFilter filter_;
    float cutoff_ = kMaxCutoff;       // where the game wants it
    float glideCutoff_ = kMaxCutoff;  // where the filter is now
    float glideStep_;                 // fraction of the way (in octaves) per chunk
    bool filterOn_ = false;           // where the game wants it
    float filterMix_ = 0.0f;          // how much of the output is filtered now, 0 to 1
    float filterFadeStep_;            // per sample
    std::array<float, 32> dry_{};     // one glide chunk of the unfiltered mix, while fading
    float masterGain_ = kDefaultMasterGain;
    MasterLimiter limiter_;
    float duck_ = 1.0f;         // where the engine wants it
    float currentDuck_ = 1.0f;  // where the ramp is now
    std::atomic<uint64_t> rendered_{0};
};
