// A shim over SQLite's default file layer, made the default while it lives. It counts the calls
// that change what is on disk (writes, truncations, syncs, deletions) and the sleeps of a busy
// wait, and can stand a given change in for a full disk or for the process being killed, so
// tests can stop a commit at every point of its I/O, or learn when a busy wait begins. One probe
// at a time per process.
#pragma once

#include <signal.h>
#include <sqlite3.h>
#include <unistd.h>

#include <cstring>
#include <functional>
#include <utility>

class VfsProbe {
  public:
    enum class Action { None, Full, Kill };

    VfsProbe() {
        real_ = sqlite3_vfs_find(nullptr);
        vfs_ = *real_;
        vfs_.zName = "orbfling-probe";
        vfs_.szOsFile = static_cast<int>(sizeof(File)) + real_->szOsFile;
        vfs_.pNext = nullptr;
        vfs_.xOpen = &Open;
        vfs_.xDelete = &Delete;
        vfs_.xSleep = &Sleep;
        State() = this;
        sqlite3_vfs_register(&vfs_, 1);
    }
    VfsProbe(const VfsProbe&) = delete;
    VfsProbe& operator=(const VfsProbe&) = delete;
    ~VfsProbe() {
        sqlite3_vfs_unregister(&vfs_);
        sqlite3_vfs_register(real_, 1);
        State() = nullptr;
    }

    /// Changes to the disk asked for so far (done or not).
    int changes() const { return changes_; }
    /// Sleeps of SQLite's busy waits so far.
    int sleeps() const { return sleeps_; }
    /// From now on, change number `index` (counting from the current count) and every one
    /// after it does `action` instead of happening: Full fails it as a full disk would, Kill
    /// ends the process with SIGKILL before it happens.
    void At(int index, Action action) {
        trigger_ = changes_ + index;
        action_ = action;
    }
    void Clear() { action_ = Action::None; }
    /// Runs `hook` on the sleeping thread before each sleep of a busy wait: the moment a test
    /// knows the wait has begun. Set it before any thread can sleep.
    void OnSleep(std::function<void()> hook) { onSleep_ = std::move(hook); }

  private:
    struct File {
        sqlite3_file base;
        sqlite3_file* real;
    };

    static VfsProbe*& State() {
        static VfsProbe* probe = nullptr;
        return probe;
    }
    static sqlite3_file* Real(sqlite3_file* f) { return reinterpret_cast<File*>(f)->real; }

    /// Counts a change; false when it must not happen (the disk is full).
    static bool Change() {
        VfsProbe* p = State();
        const int n = p->changes_++;
        if (p->action_ == Action::None || n < p->trigger_) return true;
        if (p->action_ == Action::Kill) {
            raise(SIGKILL);
            _exit(137);
        }
        return false;
    }

    static int Open(sqlite3_vfs* vfs, const char* name, sqlite3_file* file, int flags,
                    int* outFlags) {
        auto* wrapper = reinterpret_cast<File*>(file);
        wrapper->real = reinterpret_cast<sqlite3_file*>(wrapper + 1);
        std::memset(wrapper->real, 0, static_cast<size_t>(State()->real_->szOsFile));
        (void)vfs;
        const int rc = State()->real_->xOpen(State()->real_, name, wrapper->real, flags, outFlags);
        wrapper->base.pMethods = wrapper->real->pMethods ? &Methods() : nullptr;
        return rc;
    }
    static int Delete(sqlite3_vfs*, const char* name, int syncDir) {
        if (!Change()) return SQLITE_IOERR_DELETE;
        return State()->real_->xDelete(State()->real_, name, syncDir);
    }
    static int Sleep(sqlite3_vfs*, int micros) {
        ++State()->sleeps_;
        if (State()->onSleep_) State()->onSleep_();
        return State()->real_->xSleep(State()->real_, micros);
    }

    static const sqlite3_io_methods& Methods() {
        static const sqlite3_io_methods methods = {
            3,
            [](sqlite3_file* f) {
                const int rc = Real(f)->pMethods->xClose(Real(f));
                f->pMethods = nullptr;
                return rc;
            },
            [](sqlite3_file* f, void* out, int n, sqlite3_int64 at) {
                return Real(f)->pMethods->xRead(Real(f), out, n, at);
            },
            [](sqlite3_file* f, const void* in, int n, sqlite3_int64 at) {
                if (!Change()) return SQLITE_FULL;
                return Real(f)->pMethods->xWrite(Real(f), in, n, at);
            },
            [](sqlite3_file* f, sqlite3_int64 size) {
                if (!Change()) return SQLITE_FULL;
                return Real(f)->pMethods->xTruncate(Real(f), size);
            },
            [](sqlite3_file* f, int flags) {
                if (!Change()) return SQLITE_IOERR_FSYNC;
                return Real(f)->pMethods->xSync(Real(f), flags);
            },
            [](sqlite3_file* f, sqlite3_int64* size) {
                return Real(f)->pMethods->xFileSize(Real(f), size);
            },
            [](sqlite3_file* f, int lock) { return Real(f)->pMethods->xLock(Real(f), lock); },
            [](sqlite3_file* f, int lock) { return Real(f)->pMethods->xUnlock(Real(f), lock); },
            [](sqlite3_file* f, int* out) {
                return Real(f)->pMethods->xCheckReservedLock(Real(f), out);
            },
            [](sqlite3_file* f, int op, void* arg) {
                return Real(f)->pMethods->xFileControl(Real(f), op, arg);
            },
            [](sqlite3_file* f) { return Real(f)->pMethods->xSectorSize(Real(f)); },
            [](sqlite3_file* f) { return Real(f)->pMethods->xDeviceCharacteristics(Real(f)); },
            // The save runs with a rollback journal: no shared memory, no memory mapping.
            [](sqlite3_file*, int, int, int, void volatile**) { return SQLITE_IOERR_SHMMAP; },
            [](sqlite3_file*, int, int, int) { return SQLITE_IOERR_SHMLOCK; },
            [](sqlite3_file*) {},
            [](sqlite3_file*, int) { return SQLITE_OK; },
            [](sqlite3_file*, sqlite3_int64, int, void** out) {
                *out = nullptr;
                return SQLITE_OK;
            },
            [](sqlite3_file*, sqlite3_int64, void*) { return SQLITE_OK; },
        };
        return methods;
    }

    sqlite3_vfs* real_ = nullptr;
    sqlite3_vfs vfs_{};
    int changes_ = 0;
    int sleeps_ = 0;
    int trigger_ = 0;
    Action action_ = Action::None;
    std::function<void()> onSleep_;
};
