// Records every run of a session, from its scene load to its game over, as a replay: the
// start is taken when a scene has loaded, each frame is streamed into a buffer that keeps
// its room from run to run, and the game over seals it. Recording allocates nothing in a
// steady frame.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "common/RunRecording.h"
#include "session/Replay.h"
#include "session/ReplayCodec.h"

class Engine;
class InputTap;
class LocalAdClient;
class SeededRandom;
struct Content;

class ReplayRecorder : public RunRecording {
  public:
    /// `tap` is the engine's input backend; the engine's random source must be a
    /// SeededRandom, whose state a replay can carry (recording() says so). While it records,
    /// it is the session's RunRecording.
    ReplayRecorder(Engine& engine, const Content& content, InputTap& tap);
    ~ReplayRecorder() override;
    ReplayRecorder(const ReplayRecorder&) = delete;
    ReplayRecorder& operator=(const ReplayRecorder&) = delete;

    /// Records the game over's frame and seals the run now, so that whatever reports it can
    /// keep it with the frame's commit; the frame is not recorded again after it ran.
    std::string SealAtGameOver() override;

    /// From the scene's builder, before it builds: the random source as the build finds it
    /// (a build may draw from it).
    void BeforeBuild();
    /// Starts a run: call once the first scene is built, before its first frame.
    void Begin(uint64_t frame);
    /// After each frame that ran, with the number of the next frame: records it, seals the
    /// run at its game over, and starts the next run after a scene load.
    void AfterFrame(uint64_t nextFrame);

    /// False when this session cannot be recorded (a scripted random source).
    bool recording() const { return random_ != nullptr; }
    /// Runs sealed so far.
    int runs() const { return runs_; }
    /// The last sealed run's file bytes, and the level it reached at its game over.
    const std::string& lastRun() const { return lastRun_; }
    int lastLevel() const { return lastLevel_; }

  private:
    void Record();
    void Seal();

    Engine& engine_;
    const Content& content_;
    InputTap& tap_;
    SeededRandom* random_ = nullptr;
    // The local client's shows are drawn by the scene, so a replay must begin them too; a
    // network that draws its own leaves only its holds in the run.
    const LocalAdClient* ads_ = nullptr;
    int adShows_ = 0;  // the client's shows counted so far
    Replay start_;
    SeededRandom::State beforeBuild_;
    std::string payload_;
    ReplayCodec::Cursor cursor_;
    bool inRun_ = false;
    int loads_ = 0;
    int runs_ = 0;
    std::string lastRun_;
    int lastLevel_ = 0;
};
