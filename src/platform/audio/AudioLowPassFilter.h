// The low-pass filter on the game's audio output, as a scene component the game finds and sets
// (muffled music before a run and after death, open while playing). It drives the mixer's
// master filter; with no live filter in the scene the output is unfiltered.
#pragma once

#include "platform/audio/Mixer.h"
#include "platform/scene/Component.h"

class AudioLowPassFilter : public Component {
  public:
    static constexpr float kDefaultCutoff = 5000.0f;

    /// Attaches to the current mixer, which must outlive the filter (the engine's does).
    explicit AudioLowPassFilter(float cutoffHz = kDefaultCutoff);

    /// Hz, clamped to [Mixer::kMinCutoff, Mixer::kMaxCutoff].
    float cutoffFrequency() const { return cutoff_; }
    void SetCutoffFrequency(float hz);

    void OnEnable() override;
    void OnDisable() override;

  private:
    Mixer& mixer_;
    float cutoff_;
};
