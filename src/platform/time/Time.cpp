/*
 * Advance turns real time into a capped and a scaled delta and adds each to its running total. The
 * setters only store checked values, so a change leaves the current deltas alone until the next
 * Advance.
 */
#include "platform/time/Time.h"

#include <algorithm>
#include <cmath>

#include "platform/core/ServiceSlot.h"
#include "platform/device/DebugLog.h"

namespace {
ServiceSlot<Time> g_current;
}

Time& Time::Current() { return g_current.Get(); }

void Time::SetCurrent(Time* time) { g_current.Set(time); }

void Time::Advance(float realDelta) {
    // NaN has to go first: std::min would pass it on, and a total that took it in would stay NaN.
    if (!std::isfinite(realDelta) || realDelta < 0.0f) realDelta = 0.0f;
    unscaledDeltaTime_ = std::min(realDelta, kMaximumDeltaTime);
    // The cap comes before the scale: 0.5 s at scale 2 gives 0.333 s real and 0.667 s game time.
    deltaTime_ = held_ ? 0.0f : unscaledDeltaTime_ * timeScale_;
    time_ += static_cast<double>(deltaTime_);
    unscaledTime_ += static_cast<double>(unscaledDeltaTime_);
    ++frameCount_;
}

void Time::SetTimeScale(float scale) {
    if (!std::isfinite(scale) || scale < 0.0f) {
        Debug::Log("Time: refused time scale " + std::to_string(scale));
        return;
    }
    if (scale > kMaximumTimeScale) {
        Debug::Log("Time: time scale " + std::to_string(scale) + " taken as " +
                   std::to_string(kMaximumTimeScale));
        scale = kMaximumTimeScale;
    }
    timeScale_ = scale;
}

void Time::SetFixedDeltaTime(float step) {
    if (!std::isfinite(step) || step < 0.0001f || step > 1.0f) {
        Debug::Log("Time: refused fixed step " + std::to_string(step));
        return;
    }
    fixedDeltaTime_ = step;
}

void Time::Restore(const Counters& c) {
    // Each total is checked alone, so a non-finite one keeps this clock's value while the rest are
    // still taken.
    if (std::isfinite(c.time)) time_ = c.time;
    if (std::isfinite(c.unscaledTime)) unscaledTime_ = c.unscaledTime;
    frameCount_ = c.frameCount;
    SetTimeScale(c.timeScale);
    SetFixedDeltaTime(c.fixedDeltaTime);
}
