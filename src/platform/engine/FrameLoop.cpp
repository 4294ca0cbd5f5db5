/*
 * Gates the engine's frames: a paused tick runs no game step and at most redraws the scene.
 */
#include "platform/engine/FrameLoop.h"

#include "platform/engine/Engine.h"

void FrameLoop::Pause() {
    if (paused_) return;
    paused_ = true;
    // No frame runs while paused, so writes still pending would otherwise wait for the resume.
    engine_.store().Commit();
    engine_.audioDevice().SetPaused(true);
}

void FrameLoop::Resume() {
    if (!paused_) return;
    paused_ = false;
    justResumed_ = true;
    engine_.audioDevice().SetPaused(false);
}

bool FrameLoop::Tick(float realDelta, FrameRenderer* frozen) {
    if (paused_) {
        if (frozen) {
            // The draw list of the last frame may name objects destroyed at its end.
            engine_.ui().Refresh();
            frozen->Draw(engine_.scene());
        }
        return false;
    }
    if (justResumed_) {
        // The measured delta may span the whole pause and would make the game jump.
        realDelta = kResumeDelta;
        justResumed_ = false;
    }
    engine_.RunFrame(realDelta);
    ++frames_;
    return true;
}
