// Plays a recorded run again: a session of its own with a memory save holding the run's
// loadout, the random source, clock and class-wide values as the run found them, and each
// frame's recorded input, frame time, screen, advertisement hold and the shows that began.
#pragma once

#include <cstdint>
#include <memory>

#include "platform/audio/AudioDevice.h"
#include "platform/engine/Engine.h"
#include "session/Replay.h"

class ClipLibrary;
class ReplayAdClient;
class ScriptedInput;
struct Content;

class ReplayPlayer {
  public:
    /// Builds the run's first scene from `content`; `clips` (may be null: silent) give the
    /// sounds their clips, `audioDevice` (null: none) plays them.
    ReplayPlayer(const Replay& replay, const Content& content, ClipLibrary* clips = nullptr,
                 std::unique_ptr<AudioDevice> audioDevice = nullptr);

    /// Plays the next recorded frame; false when every frame has been played.
    bool Step();
    bool finished() const { return next_ >= replay_.frames.size(); }
    size_t played() const { return next_; }

    /// The game manager's game over, and the level it counts.
    bool gameOver() const;
    int level() const;

    Engine& engine() { return *engine_; }
    const Replay& replay() const { return replay_; }
    /// The recording session's frame number and scene loads at this point.
    uint64_t sessionFrame() const { return replay_.startFrame + next_; }
    int sessionLoads() const;

  private:
    const Replay& replay_;
    ScriptedInput* input_ = nullptr;
    ReplayAdClient* ads_ = nullptr;
    std::unique_ptr<Engine> engine_;
    size_t next_ = 0;
    size_t nextEvent_ = 0;
    size_t nextShow_ = 0;
};
