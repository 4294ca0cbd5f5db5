/*
 * Runs one copy at a time by comparing the store's commit count with the count noted when the last
 * copy started; a successful Done compares again to catch later commits.
 */
#include "platform/storage/SaveMirror.h"

#include <cstdio>
#include <utility>

#include "platform/storage/SqliteStore.h"

SaveMirror::SaveMirror(const SqliteStore& store, StartCopy start)
    : store_(store), start_(std::move(start)), copiedWrites_(store.commitsWritten()) {}

void SaveMirror::Update() { Start(false); }

void SaveMirror::Flush() { Start(failing_); }

void SaveMirror::Start(bool evenIfCopied) {
    if (copying_) return;  // Done comes back here
    const uint64_t writes = store_.commitsWritten();
    if (writes == copiedWrites_ && !evenIfCopied) return;
    // All state is set before the call because start_ may call Done at once; set afterwards,
    // copying_ would stay true.
    copying_ = true;
    copiedWrites_ = writes;
    ++started_;
    start_(*this);
}

void SaveMirror::Done(bool ok) {
    copying_ = false;
    if (!ok) {
        if (!failing_)
            std::fputs(
                "Store: the browser did not keep a copy of the save; trying again at the "
                "next save\n",
                stderr);
        failing_ = true;
        // No Update here, or a copy failing at once could recurse without end.
        return;
    }
    if (failing_) std::fputs("Store: the browser keeps the save again\n", stderr);
    failing_ = false;
    // Writes that came while this copy was under way.
    Update();
}
