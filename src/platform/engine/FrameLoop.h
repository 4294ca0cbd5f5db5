// Runs a session's frames from a loop that can pause. While the app is away (the window lost
// focus, the phone sent it to the background) no frame runs: no game time passes, no physics
// steps, the audio device stops pulling the mixer so the music holds its place, and the frozen
// scene can still be drawn. Pausing commits pending saves first, since an app in the background
// may be killed without warning.
#pragma once

#include <cstdint>

class Engine;
class FrameRenderer;

class FrameLoop {
  public:
    /// The frame time of the first frame after a pause, whatever the wall clock says: the time
    /// away is not game time.
    static constexpr float kResumeDelta = 1.0f / 60.0f;

    explicit FrameLoop(Engine& engine) : engine_(engine) {}

    /// Commits the save, pauses the audio device and stops running frames. Harmless twice.
    void Pause();
    /// Resumes sound and frames. Harmless when not paused.
    void Resume();
    bool paused() const { return paused_; }

    /// Runs one frame of `realDelta` seconds, unless paused: then draws the frozen scene with
    /// `frozen` (when given) and runs nothing. Returns whether a frame ran.
    bool Tick(float realDelta, FrameRenderer* frozen = nullptr);

    /// Frames run so far: the number of the next frame, counting from 0 at start-up and on
    /// across scene reloads and pauses.
    uint64_t frame() const { return frames_; }

  private:
    Engine& engine_;
    bool paused_ = false;
    bool justResumed_ = false;
    uint64_t frames_ = 0;
};
