// Keeps a copy of the save outside the process's own files up to date: in the browser the
// database lives in memory and only a copy in the page's IndexedDB survives a reload. A copy
// is started after a commit that wrote something, one at a time; writes that land while one is
// in flight start another when it finishes, so the last state always gets out. A failed copy
// is said once and tried again with the next write or flush.
#pragma once

#include <cstdint>
#include <functional>

class SqliteStore;

class SaveMirror {
  public:
    /// Starts copying the save out; the copy calls Done on the mirror when it has finished
    /// (at once or later, on the main thread).
    using StartCopy = std::function<void(SaveMirror&)>;

    SaveMirror(const SqliteStore& store, StartCopy start);
    SaveMirror(const SaveMirror&) = delete;
    SaveMirror& operator=(const SaveMirror&) = delete;

    /// After each frame's commit: starts a copy when the store wrote since the last one.
    void Update();
    /// The app is going away (the page is hidden): as Update, and retries a failed copy too.
    void Flush();
    /// The copy started last has finished.
    void Done(bool ok);

    bool copying() const { return copying_; }
    bool failing() const { return failing_; }
    /// Copies started so far.
    uint64_t copiesStarted() const { return started_; }

  private:
    void Start(bool evenIfCopied);

    const SqliteStore& store_;
    StartCopy start_;
    // The store's commitsWritten() when the copy in flight (or the last one) started.
    uint64_t copiedWrites_ = 0;
    uint64_t started_ = 0;
    bool copying_ = false;
    bool failing_ = false;
};
