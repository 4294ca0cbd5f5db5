/*
 * Gives routines their frame storage and records in the promise, at each co_await, the wait that
 * RoutineRunner::Resume later tests against the clock.
 */
#include "platform/routine/Routine.h"

#include <cstdio>
#include <exception>

#include "platform/core/BlockPool.h"
#include "platform/time/Time.h"

void* AllocateRoutineFrame(size_t bytes) {
    if (BlockPool* pool = BlockPool::Current()) return pool->Allocate(bytes);
    return BlockPool::AllocateUnpooled(bytes);
}

// Is not told where the frame came from, so BlockPool::Free has to take pooled and unpooled blocks
// alike.
void FreeRoutineFrame(void* frame) noexcept { BlockPool::Free(frame); }

void Routine::promise_type::unhandled_exception() noexcept {
    // Game logic never throws; a throw inside a routine is a programming error.
    std::fputs("orbfling: exception escaped a routine\n", stderr);
    std::terminate();
}

void WaitSeconds::await_suspend(Routine::Handle h) const noexcept {
    const Time& time = Time::Current();
    auto& p = h.promise();
    p.wait = RoutineWait::Seconds;
    p.wakeAt = time.time() + static_cast<double>(seconds);
    // Resume skips the routine until the frame count exceeds this, so a zero wait begun in frame
    // 10 ends in frame 11 at the earliest.
    p.suspendFrame = time.frameCount();
}

void WaitRealSeconds::await_suspend(Routine::Handle h) const noexcept {
    const Time& time = Time::Current();
    auto& p = h.promise();
    p.wait = RoutineWait::RealSeconds;
    // Must come from the unscaled clock, because Resume compares RealSeconds deadlines with
    // unscaledTime().
    p.wakeAt = time.unscaledTime() + static_cast<double>(seconds);
    p.suspendFrame = time.frameCount();
}

void NextFrame::await_suspend(Routine::Handle h) const noexcept {
    auto& p = h.promise();
    p.wait = RoutineWait::NextFrame;
    p.suspendFrame = Time::Current().frameCount();
}
