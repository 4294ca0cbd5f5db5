// One game per save: a process holds an advisory lock on a file beside the save for as long as
// it plays, and a second process that finds it held says so instead of playing. The kernel
// drops the lock with the process however it ends (kill -9 included), so no lock outlives its
// game; the file itself stays, empty, and is taken again by the next start.
#pragma once

#include <chrono>
#include <memory>
#include <string>

#include "platform/core/Expected.h"

class SaveLock {
  public:
    /// Beside the save: "save.db" is held through "save.db.lock".
    static constexpr const char* kSuffix = ".lock";
    /// How long a start waits for a holder to let go: a game killed a moment ago may still be
    /// on its way out, and its lock goes only when it is gone.
    static constexpr std::chrono::milliseconds kWait{1000};

    enum class Outcome {
        Held,           // this process holds the save
        HeldElsewhere,  // another process holds it: do not play on it
        NoLock,         // no lock file can be made or opened (a read-only folder): play unguarded
    };

    /// Takes the lock for `savePath`, making its folder when missing, waiting up to `wait` for
    /// another holder. `message` gets one line for HeldElsewhere and NoLock.
    static std::unique_ptr<SaveLock> Take(const std::string& savePath, Outcome& outcome,
                                          std::string& message,
                                          std::chrono::milliseconds wait = kWait);
    SaveLock(const SaveLock&) = delete;
    SaveLock& operator=(const SaveLock&) = delete;
    /// Lets the save go.
    ~SaveLock();

    const std::string& path() const { return path_; }

  private:
    SaveLock(int fd, std::string path) : fd_(fd), path_(std::move(path)) {}

    int fd_;
    std::string path_;
};
