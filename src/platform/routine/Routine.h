// Timed routines: C++20 coroutines that a component starts and that wait seconds of scaled
// game time or one frame between steps. A routine belongs to the component that started it and
// ends with it; its first step runs at once.
#pragma once

#include <cstddef>
#include <cstdint>
#include <utility>

#include "platform/core/Coroutine.h"

/// Storage for a routine's frame: from the current BlockPool when there is one, else from the
/// heap. Freed by FreeRoutineFrame.
void* AllocateRoutineFrame(size_t bytes);
void FreeRoutineFrame(void* frame) noexcept;

/// What a suspended routine waits for.
enum class RoutineWait : uint8_t { None, Seconds, RealSeconds, NextFrame };

/// The coroutine type of every routine: `Routine Foo() { co_await WaitSeconds{0.3f}; ... }`.
/// Hand it to Component::StartRoutine; a Routine that is dropped unstarted ends where it stands.
class Routine {
  public:
    struct promise_type {
        RoutineWait wait = RoutineWait::None;
        double wakeAt = 0.0;        // game (or real) time at which a timed wait ends
        uint64_t suspendFrame = 0;  // a wait always lasts into a later frame

        Routine get_return_object() {
            return Routine(coro::coroutine_handle<promise_type>::from_promise(*this));
        }
        coro::suspend_never initial_suspend() noexcept { return {}; }
        coro::suspend_always final_suspend() noexcept { return {}; }
        void return_void() noexcept {}
        void unhandled_exception() noexcept;

        // The frame lives in the pool of the scene whose frame is running (BlockPool::Scope),
        // so a burst's routines reuse the frames of the last one's.
        static void* operator new(size_t bytes) { return AllocateRoutineFrame(bytes); }
        static void operator delete(void* frame) noexcept { FreeRoutineFrame(frame); }
    };
    using Handle = coro::coroutine_handle<promise_type>;

    Routine(Routine&& other) noexcept : handle_(std::exchange(other.handle_, {})) {}
    Routine& operator=(Routine&& other) noexcept {
        if (this != &other) {
            Reset();
            handle_ = std::exchange(other.handle_, {});
        }
        return *this;
    }
    Routine(const Routine&) = delete;
    Routine& operator=(const Routine&) = delete;
    ~Routine() { Reset(); }

    /// True once the body has run to its end.
    bool done() const { return !handle_ || handle_.done(); }
    /// Gives up ownership of the coroutine frame (the runner takes it).
    Handle Release() { return std::exchange(handle_, {}); }

  private:
    explicit Routine(Handle h) : handle_(h) {}
    void Reset() {
        if (handle_) handle_.destroy();
        handle_ = {};
    }
    Handle handle_;
};

/// Waits the given seconds of scaled game time (stands still while the time scale is 0),
/// and at least until the next frame.
struct WaitSeconds {
    float seconds;
    bool await_ready() const noexcept { return false; }
    void await_suspend(Routine::Handle h) const noexcept;
    void await_resume() const noexcept {}
};

/// Waits the given seconds of real time, whatever the time scale.
struct WaitRealSeconds {
    float seconds;
    bool await_ready() const noexcept { return false; }
    void await_suspend(Routine::Handle h) const noexcept;
    void await_resume() const noexcept {}
};

/// Resumes in the next frame's routine pass.
struct NextFrame {
    bool await_ready() const noexcept { return false; }
    void await_suspend(Routine::Handle h) const noexcept;
    void await_resume() const noexcept {}
};
