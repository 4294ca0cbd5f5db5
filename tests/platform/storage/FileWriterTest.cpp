#include <gtest/gtest.h>
#include <signal.h>
#include <sys/resource.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <filesystem>
#include <string>

#include "platform/storage/FileWriter.h"
#include "support/BrowserBuild.h"
#include "support/TempDir.h"

namespace fs = std::filesystem;

namespace {

// The folder's entries other than `keep`: a temporary file left behind shows here.
int Others(const TempDir& dir, const std::string& keep) {
    int n = 0;
    for (const auto& entry : fs::directory_iterator(dir.path()))
        if (entry.path().filename() != keep) ++n;
    return n;
}

}  // namespace

TEST(FileWriter, ReplacesAFileWholeAndLeavesNoTemporaryBehind) {
    TempDir dir;
    const std::string file = dir / "out.json";
    TempDir::Write(file, "old");
    // A file at the old fixed temporary name belongs to someone else and stays as it is.
    TempDir::Write(file + ".tmp", "theirs");
    const Status written = FileWriter::Replace(file, "new");
    ASSERT_TRUE(written) << written.error();
    EXPECT_EQ(TempDir::Read(file), "new");
    EXPECT_EQ(TempDir::Read(file + ".tmp"), "theirs");
    // The one other entry is the out.json.tmp written above; a temporary left by Replace would
    // make it two.
    EXPECT_EQ(Others(dir, "out.json"), 1);
    struct stat info {};
    ASSERT_EQ(stat(file.c_str(), &info), 0);
    EXPECT_NE(info.st_mode & S_IRGRP, 0u) << "as readable as any file the user makes";
}

// The mask is read before any thread runs, never again: reading it means setting it, and a
// thread making a file meanwhile would make it open to everyone.
TEST(FileWriter, FilesTakeTheMaskTheProcessStartedWith) {
    SKIP_IN_BROWSER_BUILD("has no user's mask: it takes a desktop's usual one");
    TempDir dir;
    const std::string file = dir / "dump.json";
    const mode_t started = umask(0);  // nothing in the test process has changed it
    umask(started == 077 ? 022 : 077);
    const Status written = FileWriter::Replace(file, "{}");
    umask(started);
    ASSERT_TRUE(written) << written.error();
    struct stat info {};
    ASSERT_EQ(stat(file.c_str(), &info), 0);
    EXPECT_EQ(info.st_mode & 0777, 0666 & ~started);
}

TEST(FileWriter, RefusesWhatIsNotARegularFileAndLeavesItAlone) {
    SKIP_IN_BROWSER_BUILD("cannot make a named pipe: its mkfifo makes a plain file");
    TempDir dir;
    const std::string folder = dir / "folder";
    const std::string fifo = dir / "pipe";
    fs::create_directory(folder);
    ASSERT_EQ(mkfifo(fifo.c_str(), 0600), 0);
    for (const std::string& path : {folder, fifo, std::string("/dev/null")}) {
        const Status written = FileWriter::Replace(path, "x");
        EXPECT_FALSE(written) << path;
        EXPECT_NE(written.error().find(path), std::string::npos) << written.error();
    }
    EXPECT_TRUE(fs::is_directory(folder));
    EXPECT_TRUE(fs::is_fifo(fifo));
    EXPECT_TRUE(fs::is_character_file("/dev/null"));
    // No entry has an empty name, so this counts everything: the folder and the pipe.
    EXPECT_EQ(Others(dir, ""), 2);
}

// A disk that fills up during the write (a file size limit stands in for it, in a child).
TEST(FileWriter, AFullDiskFailsTheWriteAndKeepsTheOldFile) {
    SKIP_IN_BROWSER_BUILD("has no processes to limit to a small file size");
    TempDir dir;
    const std::string file = dir / "shot.png";
    TempDir::Write(file, "old picture");
    const pid_t child = fork();
    ASSERT_GE(child, 0);
    if (child == 0) {
        // Growing past the limit raises SIGXFSZ, which kills the process by default. Ignored, it
        // lets the write fail with an error that Replace can report.
        signal(SIGXFSZ, SIG_IGN);
        const rlimit limit{4096, RLIM_INFINITY};
        setrlimit(RLIMIT_FSIZE, &limit);
        const Status written = FileWriter::Replace(file, std::string(100000, 'p'));
        // _exit runs no destructors, so the child's copy of dir does nothing to the folder the
        // parent still checks. Status 0 stands for a failure that names the file.
        _exit(!written && written.error().find(file) != std::string::npos ? 0 : 1);
    }
    int status = 0;
    waitpid(child, &status, 0);
    ASSERT_TRUE(WIFEXITED(status));
    EXPECT_EQ(WEXITSTATUS(status), 0) << "the write was reported done";
    EXPECT_EQ(TempDir::Read(file), "old picture");
    EXPECT_EQ(Others(dir, "shot.png"), 0);
}
