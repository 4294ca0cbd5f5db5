// Keeps the suspended routines of a scene and resumes those whose wait is over, once a frame.
#pragma once

#include <cstddef>
#include <cstdint>
#include <vector>

#include "platform/core/ObjectId.h"
#include "platform/routine/Routine.h"

class Component;
class Time;

/// Identifies a started routine so its owner can stop it early. 0 is no routine.
using RoutineId = uint32_t;

class RoutineRunner {
  public:
    RoutineRunner() = default;
    RoutineRunner(const RoutineRunner&) = delete;
    RoutineRunner& operator=(const RoutineRunner&) = delete;
    ~RoutineRunner();

    /// Takes a routine whose first step has run. Returns 0 when it already finished.
    RoutineId Add(Routine routine, Component& owner, bool isInvoke);
    /// Ends one routine; harmless for a finished or unknown id.
    void Stop(RoutineId id);
    /// Ends every routine of the owner (all of them, or only its delayed calls).
    void StopAll(const Component& owner, bool invokesOnly = false);
    bool IsRunning(const Component& owner, bool invokesOnly) const;

    /// Resumes the routines whose wait is over. Routines started during the pass wait for the
    /// next one; routines whose owner died are ended without resuming.
    void Resume(const Time& time);
    /// Frees the frames of ended routines (run after every resume pass and every destruction).
    void Sweep();
    /// Ends everything (engine shutdown).
    void Clear();

    size_t count() const { return entries_.size(); }

  private:
    struct Entry {
        Routine::Handle handle;
        Ref<Component> owner;
        const Component* ownerRaw;
        RoutineId id;
        bool isInvoke;
        bool dead;
    };

    std::vector<Entry> entries_;
    std::vector<Routine::Handle> doomedSpare_;
    RoutineId nextId_ = 1;
    bool anyDead_ = false;
};
