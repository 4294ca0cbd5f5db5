/*
 * Opens a lock file beside the save, then tries for an exclusive flock on it until the wait runs
 * out. On success the open descriptor passes to the SaveLock, whose life is then the lock's;
 * otherwise the caller gets null, with the reason in outcome and message.
 */
#include "platform/storage/SaveLock.h"

#include <fcntl.h>
#include <sys/file.h>
#include <unistd.h>

#include <cerrno>
#include <cstring>
#include <filesystem>
#include <thread>

namespace fs = std::filesystem;

std::unique_ptr<SaveLock> SaveLock::Take(const std::string& savePath, Outcome& outcome,
                                         std::string& message, std::chrono::milliseconds wait) {
    std::error_code ec;
    const fs::path absolute = fs::absolute(savePath, ec);
    const std::string save = ec ? savePath : absolute.string();
    const std::string path = save + kSuffix;
    if (const fs::path folder = fs::path(path).parent_path(); !folder.empty())
        fs::create_directories(folder, ec);
    // Read-only is enough to hold an flock: a lock file left in a folder that is read-only
    // now still guards it.
    int fd = open(path.c_str(), O_RDWR | O_CREAT | O_CLOEXEC, 0644);
    if (fd < 0) fd = open(path.c_str(), O_RDONLY | O_CLOEXEC);
    // A folder that could not be made also ends up here, since the opens fail too.
    if (fd < 0) {
        outcome = Outcome::NoLock;
        message = "the save at " + save + " cannot be guarded against a second copy of the game (" +
                  path + ": " + std::strerror(errno) + ")";
        return nullptr;
    }
    const auto until = std::chrono::steady_clock::now() + wait;
    // A blocking flock has no time limit, so this polls every 10 ms: a wait of 1000 ms allows
    // about 100 tries, and a wait of 0 exactly one unless a signal interrupts it.
    while (flock(fd, LOCK_EX | LOCK_NB) != 0) {
        if (errno == EINTR) continue;
        if (errno != EWOULDBLOCK || std::chrono::steady_clock::now() >= until) {
            // Saved first, as close may overwrite errno.
            const int error = errno;
            close(fd);
            if (error == EWOULDBLOCK) {
                outcome = Outcome::HeldElsewhere;
                message = "the save at " + save +
                          " is open in another copy of the game; close that one to play here";
            } else {
                // A file system that has no locks: nothing to hold, nothing held elsewhere.
                outcome = Outcome::NoLock;
                message = "the save at " + save +
                          " cannot be guarded against a second copy of the game (" +
                          std::strerror(error) + ")";
            }
            return nullptr;
        }
        std::this_thread::sleep_for(std::chrono::milliseconds(10));
    }
    outcome = Outcome::Held;
    message.clear();
    // The constructor is private, out of reach of std::make_unique.
    return std::unique_ptr<SaveLock>(new SaveLock(fd, path));
}

SaveLock::~SaveLock() { close(fd_); }
