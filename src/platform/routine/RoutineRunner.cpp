#include "platform/routine/RoutineRunner.h"

#include <algorithm>

#include "platform/scene/Component.h"
#include "platform/scene/GameObject.h"
#include "platform/time/Time.h"

RoutineRunner::~RoutineRunner() { Clear(); }

RoutineId RoutineRunner::Add(Routine routine, Component& owner, bool isInvoke) {
    // The finished frame still belongs to the parameter and is destroyed with it, so no entry is
    // needed.
    if (routine.done()) return 0;
    RoutineId id = nextId_++;
    entries_.push_back(
        Entry{routine.Release(), Ref<Component>(&owner), &owner, id, isInvoke, false});
    return id;
}

void RoutineRunner::Stop(RoutineId id) {
    for (auto& e : entries_) {
        if (e.id == id && !e.dead) {
            e.dead = true;
            anyDead_ = true;
        }
    }
}

void RoutineRunner::StopAll(const Component& owner, bool invokesOnly) {
    for (auto& e : entries_) {
        if (e.ownerRaw == &owner && !e.dead && (!invokesOnly || e.isInvoke)) {
            e.dead = true;
            anyDead_ = true;
        }
    }
}

bool RoutineRunner::IsRunning(const Component& owner, bool invokesOnly) const {
    return std::any_of(entries_.begin(), entries_.end(), [&](const Entry& e) {
        return e.ownerRaw == &owner && !e.dead && (!invokesOnly || e.isInvoke);
    });
}

void RoutineRunner::Resume(const Time& time) {
    // Index loop over the count at the start: a resumed step may start routines (which append
    // and can reallocate), and those wait for the next pass.
    const size_t n = entries_.size();
    for (size_t i = 0; i < n; ++i) {
        if (entries_[i].dead) continue;
        Component* owner = entries_[i].owner.get();
        if (!owner) {
            entries_[i].dead = anyDead_ = true;
            continue;
        }
        auto& p = entries_[i].handle.promise();
        // A zero-second wait begun in frame 10 is already due by time, but this test holds it
        // until frame 11.
        if (time.frameCount() <= p.suspendFrame) continue;
        bool ready = false;
        switch (p.wait) {
            case RoutineWait::Seconds:
                ready = time.time() >= p.wakeAt;
                break;
            case RoutineWait::RealSeconds:
                ready = time.unscaledTime() >= p.wakeAt;
                break;
            case RoutineWait::NextFrame:
            case RoutineWait::None:
                ready = true;
                break;
        }
        if (!ready) continue;
        Routine::Handle h = entries_[i].handle;
        // Cleared before the step, since the next co_await inside it writes the new wait into the
        // same promise.
        p.wait = RoutineWait::None;
        h.resume();
        // Indexed afresh: the step may have grown entries_ and moved this entry.
        if (h.done()) entries_[i].dead = anyDead_ = true;
    }
    Sweep();
}

void RoutineRunner::Sweep() {
    if (!anyDead_) return;
    anyDead_ = false;
    // Destroying a frame runs its locals' destructors, which may stop other routines: collect
    // the dead first, then destroy them outside the vector.
    // The list is the runner's spare one, so a sweep keeps its room.
    std::vector<Routine::Handle> doomed;
    doomed.swap(doomedSpare_);
    size_t kept = 0;
    for (Entry& e : entries_) {
        if (e.dead)
            doomed.push_back(e.handle);
        else
            entries_[kept++] = e;
    }
    entries_.erase(entries_.begin() + static_cast<std::ptrdiff_t>(kept), entries_.end());
    for (auto h : doomed) h.destroy();
    doomed.clear();
    doomedSpare_.swap(doomed);
}

void RoutineRunner::Clear() {
    // Moved out first, so a local's destructor that calls Stop or StopAll walks an empty list, not
    // the one being destroyed.
    auto all = std::move(entries_);
    entries_.clear();
    for (auto& e : all) e.handle.destroy();
}
