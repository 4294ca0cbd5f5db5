// The headless audio device: pulls the mixer at its sample rate as real time passes, so sounds
// start, loop and end as they would with speakers, and lets tests keep what was rendered.
#pragma once

#include <array>
#include <vector>

#include "platform/audio/AudioDevice.h"

class NullAudioDevice : public AudioDevice {
  public:
    /// Samples pulled per mixer call.
    static constexpr int kBlockFrames = 512;

    Status Open(Mixer& mixer) override;
    /// Renders the samples that `realSeconds` hold at the mixer's rate (fractions carry over).
    void Pump(float realSeconds) override;
    void Close() override { mixer_ = nullptr; }

    /// Renders `frames` samples now, into `out`. Nothing happens before Open.
    void Render(float* out, int frames);

    /// Keeps every pumped sample in captured() (tests listen to a whole session this way).
    void SetCapture(bool on) { capture_ = on; }
    const std::vector<float>& captured() const { return captured_; }
    void ClearCaptured() { captured_.clear(); }

  private:
    Mixer* mixer_ = nullptr;
    double pending_ = 0.0;
    bool capture_ = false;
    std::vector<float> captured_;
    std::array<float, kBlockFrames> block_{};
};
