// The files a save is made of: the database, the journal, WAL and shared-memory files SQLite
// keeps beside it, and the lock that keeps a second game off it. No other output of the game
// may be written over any of them.
#pragma once

#include <string>

class SaveFiles {
  public:
    SaveFiles() = delete;

    /// What SQLite and the game add to the save's name for the files beside it.
    static constexpr const char* kSides[] = {"-journal", "-wal", "-shm", ".lock"};

    /// True when `path` names the save at `savePath` or a file beside it, however either is
    /// written: relative or absolute, through links (dangling ones too), ".." and ".", or a
    /// file that does not exist yet.
    static bool Names(const std::string& path, const std::string& savePath);
    /// `path` absolute, with every link along it followed (including a last one that points
    /// nowhere yet) and "." and ".." taken out.
    static std::string Resolve(const std::string& path);
};
