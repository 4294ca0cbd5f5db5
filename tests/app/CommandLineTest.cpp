/*
 * Starts the game as a child process with different arguments and checks what a shell would see:
 * the exit code, stdout, stderr and the files left behind. A test makes a TempDir, runs a Program
 * in it, waits for its exit and then reads its output. Exit code 0 marks a run that ended well, 2
 * a refused command line. Tests that look into a save open it with SqliteStore after the exit, so
 * that they see what the next start of the game would find.
 */
#include <fcntl.h>
#include <gtest/gtest.h>
#include <signal.h>
#include <spawn.h>
#include <sys/wait.h>
#include <unistd.h>

#include <chrono>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <string>
#include <thread>
#include <vector>

#include "platform/storage/SqliteStore.h"
#include "support/Program.h"
#include "support/TempDir.h"

namespace fs = std::filesystem;

namespace {

// Sleeps at most 2000 times 5 ms, about 10 s, then gives up with false, so that a program that
// never gets going fails the test instead of hanging it.
bool WaitForFile(const std::string& file) {
    for (int i = 0; i < 2000; ++i) {
        std::error_code ec;
        if (fs::exists(file, ec)) return true;
        std::this_thread::sleep_for(std::chrono::milliseconds(5));
    }
    return false;
}

TEST(CommandLine, HelpListsTheOptionsAndExitsZero) {
    TempDir dir;
    Program program(dir, {"--help"});
    EXPECT_EQ(program.Wait(), 0);
    EXPECT_EQ(program.err(), "");
    for (const char* option : {"--headless", "--frames", "--seed", "--save", "--version"})
        EXPECT_NE(program.out().find(option), std::string::npos) << option;
}

TEST(CommandLine, VersionPrintsOneLineToStdoutAndExitsZero) {
    // Before any other option is looked at: packaging scripts ask it of a bare binary.
    const std::vector<std::vector<std::string>> cases = {{"--version"},
                                                         {"--version", "--frames", "abc"}};
    // In the second case "--frames abc" follows, which exits with 2 when it stands alone; after
    // --version it must not matter.
    for (const auto& args : cases) {
        SCOPED_TRACE(testing::PrintToString(args));
        TempDir dir;
        Program program(dir, args, {"XDG_DATA_HOME=" + (dir / "data")});
        ASSERT_EQ(program.Wait(), 0);
        EXPECT_EQ(program.out(), "orbfling " ORBFLING_VERSION "\n");
        EXPECT_EQ(program.err(), "");
    }
}

TEST(CommandLine, AHeadlessRunPlaysItsFramesAndLeavesASave) {
    TempDir dir;
    // The test does not create "nested": the run has to make the folder for its save.
    const std::string save = dir / "nested/save.db";
    Program program(dir, {"--headless", "--frames", "5", "--seed", "42", "--save", save});
    EXPECT_EQ(program.Wait(), 0);
    EXPECT_EQ(program.err(), "");
    ASSERT_TRUE(fs::exists(save));
    SqliteStore store(save);
    EXPECT_EQ(store.startupNotice(), "");
    // SQLite keeps a rollback journal beside the database during a transaction; one left here
    // would mean a write was cut off.
    EXPECT_FALSE(fs::exists(save + "-journal"));
}

TEST(CommandLine, AGamesServerThatIsDownLeavesThePlayAndTheKeptTokenAloneAndNoDumpShowsIt) {
    TempDir dir;
    const std::string save = dir / "save.db";
    {
        // The block ends this store's life before the program opens the same file.
        SqliteStore store(save);
        store.SetString("GamesToken", "secret-token-of-this-player");
        store.SetInt("Level", 3);
    }
    // Port 9 (discard) on loopback: nothing listens there in a test run.
    Program program(dir, {"--headless", "--frames", "30", "--seed", "3", "--save", save, "--server",
                          "http://127.0.0.1:9", "--dump-state", dir / "state.json"});
    ASSERT_EQ(program.Wait(), 0) << program.err();
    // Looking for the start of the token also catches a message that prints it cut short after
    // that.
    EXPECT_EQ(program.err().find("secret-token"), std::string::npos);
    EXPECT_EQ(program.out().find("secret-token"), std::string::npos);
    std::ifstream in(dir / "state.json");
    const std::string dump((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
    EXPECT_NE(dump.find("\"Level\""), std::string::npos) << "the dump still lists the save";
    EXPECT_EQ(dump.find("secret-token"), std::string::npos);
    EXPECT_EQ(dump.find("GamesToken"), std::string::npos);
    SqliteStore store(save);
    EXPECT_EQ(store.GetString("GamesToken"), "secret-token-of-this-player");
}

TEST(CommandLine, WithoutSaveTheSaveGoesToTheDataFolder) {
    TempDir dir;
    Program program(dir, {"--headless", "--frames", "1"}, {"XDG_DATA_HOME=" + (dir / "data")});
    EXPECT_EQ(program.Wait(), 0);
    EXPECT_TRUE(fs::exists(dir / "data/orbfling/save.db"));
}

TEST(CommandLine, BadOptionsPrintOneErrorLineAndTheUsageAndExitTwo) {
    // "12x3" is well formed, so it is its values that are refused. 18446744073709551616 is 2^64,
    // one more than an unsigned 64-bit number holds.
    const std::vector<std::vector<std::string>> cases = {
        {"--bogus"},
        {"--frames", "abc"},
        {"--frames", "-1"},
        {"--frames"},
        {"--frames", "0x10"},
        {"--seed", "-5"},
        {"--seed", "1.5"},
        {"--save", ""},
        {"--headless", "extra"},
        {"--seed", "18446744073709551616"},
        {"--size", "540"},
        {"--size", "12x3"},
        {"--size", "390x-844"},
        {"--size", "390x844x2"},
        {"--server", "ftp://127.0.0.1"},
        {"--server", "http://127.0.0.1/ x"},
    };
    for (const auto& args : cases) {
        SCOPED_TRACE(testing::PrintToString(args));
        TempDir dir;
        // Should a case run by mistake, its save lands here, not in the user's data folder.
        Program program(dir, args, {"XDG_DATA_HOME=" + (dir / "data")});
        ASSERT_EQ(program.Wait(), 2);
        const std::string err = program.err();
        const std::string first = err.substr(0, err.find('\n'));
        // rfind from position 0 can match only at the start, so this asks whether the line begins
        // with the prefix.
        EXPECT_EQ(first.rfind("orbfling: ", 0), 0u) << first;
        EXPECT_NE(err.find("\nUsage:"), std::string::npos);
        EXPECT_EQ(program.out(), "");
        EXPECT_FALSE(fs::exists(dir / "data"));
    }
}

TEST(CommandLine, ADamagedSaveIsReportedOnceAndThePlayGoesOn) {
    TempDir dir;
    const std::string save = dir / "save.db";
    TempDir::Write(save, "not a database");
    Program program(dir, {"--headless", "--frames", "3", "--save", save});
    EXPECT_EQ(program.Wait(), 0);
    const std::string err = program.err();
    EXPECT_NE(err.find("kept as"), std::string::npos) << err;
    // The first newline being the last character means exactly one line. An empty text would pass
    // too, as both sides would then be npos, but the check above rules that out.
    EXPECT_EQ(err.find('\n'), err.size() - 1) << err;
    SqliteStore store(save);
    EXPECT_EQ(store.startupNotice(), "");
}

TEST(CommandLine, SigtermEndsARunCleanly) {
    TempDir dir;
    const std::string save = dir / "save.db";
    // With 0 frames no frame count ends the run, so it is still going when the signal comes.
    Program program(dir, {"--headless", "--frames", "0", "--save", save});
    // The save appears once the stop signals are handled.
    ASSERT_TRUE(WaitForFile(save));
    program.Signal(SIGTERM);
    // SIGTERM kills a process by default; exit code 0 shows that the program caught it and
    // finished by itself.
    EXPECT_EQ(program.Wait(), 0);
    EXPECT_FALSE(fs::exists(save + "-journal"));
    SqliteStore store(save);
    EXPECT_EQ(store.startupNotice(), "");
    EXPECT_FALSE(store.writesFailing());
}

}  // namespace
