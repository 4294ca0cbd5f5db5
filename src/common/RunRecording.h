// The recording of the run being played, for whatever reports the run at its game over. The
// session that records runs sets it; a session that records nothing leaves it empty.
#pragma once

#include <string>

class RunRecording {
  public:
    virtual ~RunRecording() = default;

    /// The run's recording, this frame included, sealed (the replay file's bytes). Call in the
    /// game over's frame; later calls in that frame give the same bytes. Empty when this
    /// session cannot record its runs.
    virtual std::string SealAtGameOver() = 0;

    /// The session's recording, or null when none records.
    static RunRecording* Current();
    static void SetCurrent(RunRecording* recording);
};
