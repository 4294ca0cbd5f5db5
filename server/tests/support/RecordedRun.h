// Runs the game itself records, for the tests that send them to the server: the built game,
// headless, plays an input script and keeps the run's replay.
#pragma once

#include <string>

namespace server::test {

/// A run of the start screen for `idleFrames` frames, then one fling into the right-hand wall,
/// which ends it: the replay file's bytes (empty, with a test failure, when the game failed).
std::string RecordRun(int idleFrames);

}  // namespace server::test
