// SDL's audio device: a mono float stream at the mixer's rate, filled by SDL's audio thread
// straight from the mixer. When no device opens, the session runs silent and says so once.
#pragma once

#include <cstdint>

#include "platform/audio/AudioDevice.h"

class SdlAudioDevice : public AudioDevice {
  public:
#ifdef __EMSCRIPTEN__
    /// The browser mixes on the page's own thread, between frames: about 46 ms at 44100 Hz
    /// rides out a heavy frame without a gap.
    static constexpr int kBufferFrames = 2048;
#else
    /// Samples per callback: about 12 ms at 44100 Hz, short enough that a sound starts with
    /// its event.
    static constexpr int kBufferFrames = 512;
#endif

    SdlAudioDevice() = default;
    SdlAudioDevice(const SdlAudioDevice&) = delete;
    SdlAudioDevice& operator=(const SdlAudioDevice&) = delete;
    ~SdlAudioDevice() override { Close(); }

    /// Opens the default output and starts it. On failure logs "Audio: no audio device (...)"
    /// (once for this device, however often it is retried) and fails with the same words.
    Status Open(Mixer& mixer) override;
    void Close() override;
    void SetPaused(bool paused) override;
    bool isOpen() const { return device_ != 0; }

  private:
    Failure Silence(const char* why);

    uint32_t device_ = 0;
    bool subsystem_ = false;
    bool reported_ = false;
};
