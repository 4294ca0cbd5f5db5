// One game per save: the lock beside it, held, refused, and let go with its process.
#include <gtest/gtest.h>
#include <signal.h>
#include <sys/wait.h>
#include <unistd.h>

#include <chrono>

#include "platform/storage/SaveLock.h"
#include "support/BrowserBuild.h"
#include "support/TempDir.h"

using namespace std::chrono_literals;

TEST(SaveLock, ASecondHolderIsRefusedUntilTheFirstLetsGo) {
    SKIP_IN_BROWSER_BUILD("has one tab per save elsewhere");
    TempDir dir;
    // The folder "new" does not exist yet, so Take has to make it before it can place the lock
    // file.
    const std::string save = dir / "new/save.db";
    SaveLock::Outcome outcome{};
    std::string message;
    auto first = SaveLock::Take(save, outcome, message, 0ms);
    ASSERT_TRUE(first);
    EXPECT_EQ(outcome, SaveLock::Outcome::Held);
    EXPECT_EQ(first->path(), save + ".lock");

    // The refusal must hold inside one process too, where classic fcntl record locks would let the
    // second caller in.
    EXPECT_FALSE(SaveLock::Take(save, outcome, message, 0ms));
    EXPECT_EQ(outcome, SaveLock::Outcome::HeldElsewhere);
    EXPECT_NE(message.find(save + " is open in another copy of the game"), std::string::npos)
        << message;
    EXPECT_EQ(message.find('\n'), std::string::npos);

    // Destroying the holder is what lets go. The holder taken on the next line is a temporary,
    // gone again at the end of its statement.
    first.reset();
    EXPECT_TRUE(SaveLock::Take(save, outcome, message, 0ms));
    EXPECT_EQ(outcome, SaveLock::Outcome::Held);
}

// A game killed with -9 cannot let go itself: the start right after it still plays.
TEST(SaveLock, AHolderKilledWithoutWarningLeavesTheSaveFree) {
    SKIP_IN_BROWSER_BUILD("has no processes to kill");
    TempDir dir;
    const std::string save = dir / "save.db";
    int ready[2];
    ASSERT_EQ(pipe(ready), 0);
    const pid_t child = fork();
    ASSERT_GE(child, 0);
    // The child must never return into the test runner, so it either exits at once or sleeps until
    // it is killed.
    if (child == 0) {
        SaveLock::Outcome outcome{};
        std::string message;
        auto held = SaveLock::Take(save, outcome, message, 0ms);
        const char c = held ? 'y' : 'n';
        if (write(ready[1], &c, 1) != 1) _exit(1);
        for (;;) pause();
    }
    char c = 0;
    // Waiting for the child's byte settles the order: without it the parent could take the lock
    // first. An 'n' means that the child got none.
    ASSERT_EQ(read(ready[0], &c, 1), 1);
    ASSERT_EQ(c, 'y');
    SaveLock::Outcome outcome{};
    std::string message;
    EXPECT_FALSE(SaveLock::Take(save, outcome, message, 0ms));
    EXPECT_EQ(outcome, SaveLock::Outcome::HeldElsewhere);
    // Not reaped yet: the start waits the moment the dying process needs to be gone.
    kill(child, SIGKILL);
    EXPECT_TRUE(SaveLock::Take(save, outcome, message, 10s));
    EXPECT_EQ(outcome, SaveLock::Outcome::Held);
    waitpid(child, nullptr, 0);
    close(ready[0]);
    close(ready[1]);
}

TEST(SaveLock, WhereNoLockFileCanBeMadeTheGamePlaysUnguardedAndSaysSo) {
    TempDir dir;
    // With a plain file where the folder should be, no lock file can be made, even by root.
    TempDir::Write(dir / "file", "x");
    SaveLock::Outcome outcome{};
    std::string message;
    EXPECT_FALSE(SaveLock::Take(dir / "file/save.db", outcome, message, 0ms));
    // Take gives back nothing here as it does for a held save; only the outcome tells the two
    // apart.
    EXPECT_EQ(outcome, SaveLock::Outcome::NoLock);
    EXPECT_NE(message.find("cannot be guarded"), std::string::npos) << message;
}
