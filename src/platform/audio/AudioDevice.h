// Where the mixed sound goes: SDL's audio device on a machine with sound, the null device in
// headless runs and tests.
#pragma once

#include "platform/core/Status.h"

class Mixer;

class AudioDevice {
  public:
    virtual ~AudioDevice() = default;

    /// Starts pulling `mixer`, which outlives the device. Fails when there is no sound to be
    /// had, with a line for the player on why the session runs silent.
    virtual Status Open(Mixer& mixer) = 0;
    /// Once a frame with the real frame time. Devices pulled by their own thread ignore it.
    virtual void Pump(float realSeconds) { (void)realSeconds; }
    /// Paused, the device stops pulling the mixer, so every source holds its place (the app
    /// is in the background). Harmless when closed.
    virtual void SetPaused(bool paused) { (void)paused; }
    /// Stops pulling; harmless twice. After it returns the mixer is no longer touched.
    virtual void Close() = 0;
};
