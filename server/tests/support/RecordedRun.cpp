/*
 * Writes a three-line input script, runs the game binary on it through the shell and returns the
 * recording's bytes, removing the scratch folder before it returns. Failures are non-fatal gtest
 * expectations, so control still comes back to the caller.
 */
#include "support/RecordedRun.h"

#include <fmt/format.h>
#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <iterator>

#include "support/TestDatabases.h"

namespace server::test {

std::string RecordRun(int idleFrames) {
    const std::filesystem::path folder = ScratchFolder("orbfling-recorded-run");
    const std::filesystem::path script = folder / "input.txt", replay = folder / "run.ofr";
    // The temporary stream closes at the end of this statement, so the script is complete before
    // the game starts. An idleFrames of 10 gives press 10, move 11, release 15 and --frames 210.
    std::ofstream(script) << fmt::format("{} press 270 480\n{} move 530 480\n{} release 530 480\n",
                                         idleFrames, idleFrames + 1, idleFrames + 5);
    const std::string command = fmt::format(
        "'{}' --headless --input '{}' --record '{}' --save '{}' --frames {} >/dev/null 2>&1",
        ORBFLING_GAME_BINARY, script.string(), replay.string(), (folder / "save.db").string(),
        idleFrames + 200);
    EXPECT_EQ(std::system(command.c_str()), 0) << command;
    std::ifstream in(replay, std::ios::binary);
    std::string bytes{std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
    std::error_code ignored;
    std::filesystem::remove_all(folder, ignored);
    EXPECT_FALSE(bytes.empty()) << "the game recorded no run";
    return bytes;
}

}  // namespace server::test
