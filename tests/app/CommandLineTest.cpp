#include <fcntl.h>
#include <gtest/gtest.h>
#include <signal.h>
#include <spawn.h>
#include <sys/wait.h>
#include <unistd.h>

#include <chrono>
#include <filesystem>
#include <string>
#include <thread>
#include <vector>

#include "platform/storage/SqliteStore.h"
#include "support/TempDir.h"

extern char** environ;

namespace fs = std::filesystem;

namespace {

// The built program, run as a player or a script would run it.
class Program {
  public:
    Program(const TempDir& dir, std::vector<std::string> args, std::vector<std::string> env = {})
        : out_(dir / "stdout.txt"), err_(dir / "stderr.txt") {
        std::vector<char*> argv{binary_.data()};
        for (std::string& a : args) argv.push_back(a.data());
        argv.push_back(nullptr);
        for (char** e = environ; *e; ++e) env.emplace_back(*e);  // earlier entries win
        std::vector<char*> envp;
        for (std::string& e : env) envp.push_back(e.data());
        envp.push_back(nullptr);
        posix_spawn_file_actions_t files;
        posix_spawn_file_actions_init(&files);
        posix_spawn_file_actions_addopen(&files, 1, out_.c_str(), O_WRONLY | O_CREAT | O_TRUNC,
                                         0644);
        posix_spawn_file_actions_addopen(&files, 2, err_.c_str(), O_WRONLY | O_CREAT | O_TRUNC,
                                         0644);
        if (posix_spawn(&pid_, ORBFLING_BINARY, &files, nullptr, argv.data(), envp.data()) != 0)
            pid_ = -1;
        posix_spawn_file_actions_destroy(&files);
    }
    ~Program() {
        if (pid_ > 0 && !exited_) {
            kill(pid_, SIGKILL);
            waitpid(pid_, nullptr, 0);
        }
    }

    /// The exit code, or -1 when it did not exit normally within the time.
    int Wait(std::chrono::seconds limit = std::chrono::seconds(30)) {
        const auto deadline = std::chrono::steady_clock::now() + limit;
        int status = 0;
        while (pid_ > 0 && std::chrono::steady_clock::now() < deadline) {
            if (waitpid(pid_, &status, WNOHANG) == pid_) {
                exited_ = true;
                return WIFEXITED(status) ? WEXITSTATUS(status) : -1;
            }
            std::this_thread::sleep_for(std::chrono::milliseconds(5));
        }
        return -1;
    }
    void Signal(int signal) { kill(pid_, signal); }
    std::string out() const { return TempDir::Read(out_); }
    std::string err() const { return TempDir::Read(err_); }

  private:
    std::string binary_ = ORBFLING_BINARY;
    std::string out_;
    std::string err_;
    pid_t pid_ = -1;
    bool exited_ = false;
};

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
    for (const char* option : {"--headless", "--frames", "--seed", "--save"})
        EXPECT_NE(program.out().find(option), std::string::npos) << option;
}

TEST(CommandLine, AHeadlessRunPlaysItsFramesAndLeavesASave) {
    TempDir dir;
    const std::string save = dir / "nested/save.db";
    Program program(dir, {"--headless", "--frames", "5", "--seed", "42", "--save", save});
    EXPECT_EQ(program.Wait(), 0);
    EXPECT_EQ(program.err(), "");
    ASSERT_TRUE(fs::exists(save));
    SqliteStore store(save);
    EXPECT_EQ(store.startupNotice(), "");
    EXPECT_FALSE(fs::exists(save + "-journal"));
}

TEST(CommandLine, WithoutSaveTheSaveGoesToTheDataFolder) {
    TempDir dir;
    Program program(dir, {"--headless", "--frames", "1"}, {"XDG_DATA_HOME=" + (dir / "data")});
    EXPECT_EQ(program.Wait(), 0);
    EXPECT_TRUE(fs::exists(dir / "data/orbfling/save.db"));
}

TEST(CommandLine, BadOptionsPrintOneErrorLineAndTheUsageAndExitTwo) {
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
    };
    for (const auto& args : cases) {
        SCOPED_TRACE(testing::PrintToString(args));
        TempDir dir;
        // Should a case run by mistake, its save lands here, not in the user's data folder.
        Program program(dir, args, {"XDG_DATA_HOME=" + (dir / "data")});
        ASSERT_EQ(program.Wait(), 2);
        const std::string err = program.err();
        const std::string first = err.substr(0, err.find('\n'));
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
    EXPECT_EQ(err.find('\n'), err.size() - 1) << err;
    SqliteStore store(save);
    EXPECT_EQ(store.startupNotice(), "");
}

TEST(CommandLine, SigtermEndsARunCleanly) {
    TempDir dir;
    const std::string save = dir / "save.db";
    Program program(dir, {"--headless", "--frames", "0", "--save", save});
    // The save appears once the stop signals are handled.
    ASSERT_TRUE(WaitForFile(save));
    program.Signal(SIGTERM);
    EXPECT_EQ(program.Wait(), 0);
    EXPECT_FALSE(fs::exists(save + "-journal"));
    SqliteStore store(save);
    EXPECT_EQ(store.startupNotice(), "");
    EXPECT_FALSE(store.writesFailing());
}

}  // namespace
