// The program refuses to start on bad content and says why; good content starts it.
#include <gtest/gtest.h>
#include <sys/wait.h>

#include <cstdio>
#include <string>

#include "support/ContentFixture.h"
#include "support/TempDir.h"

namespace {

struct ProgramRun {
    int code;
    std::string output;
};

// Runs the program through the shell with its error stream joined to its output. The arguments go
// in as given, so callers quote their own paths.
ProgramRun Orbfling(const std::string& args) {
    const std::string command = std::string("'") + ORBFLING_BINARY + "' " + args + " 2>&1";
    ProgramRun run{-1, {}};
    FILE* pipe = ::popen(command.c_str(), "r");
    if (!pipe) return run;
    char buffer[512];
    while (std::fgets(buffer, sizeof buffer, pipe)) run.output += buffer;
    const int status = ::pclose(pipe);
    // An exit code exists only after a normal exit. A run ended by a signal reports -1, as does a
    // failed popen, and neither can pass for the 0 or 1 expected below.
    run.code = WIFEXITED(status) ? WEXITSTATUS(status) : -1;
    return run;
}

}  // namespace

TEST(ContentStartup, BadContentStopsTheGameWithItsMessageAndGoodContentRuns) {
    ContentFixture fixture;
    // A save of its own: the default one may be held by a game that is playing.
    const TempDir saves;
    const std::string save = " --save '" + (saves / "save.db") + "'";
    const ProgramRun good =
        Orbfling("--headless --frames 2 --content '" + fixture.dir() + "'" + save);
    EXPECT_EQ(good.code, 0) << good.output;

    fixture.Edit("gadgets.json",
                 [](nlohmann::json& d) { d["MoreFunitems"][0]["StartingPirce"] = -1; });
    const ProgramRun bad =
        Orbfling("--headless --frames 2 --content '" + fixture.dir() + "'" + save);
    EXPECT_EQ(bad.code, 1);
    EXPECT_EQ(bad.output, "orbfling: " + fixture.Path("gadgets.json") +
                              ": gadget \"Nebula???\": field \"StartingPirce\": expected a "
                              "non-negative number\n");
}
