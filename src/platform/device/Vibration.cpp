/*
 * Tries the haptic device first and, when there is none or it refuses, stamps the unscaled time,
 * from which the pulse's strength is worked out on demand.
 */
#include "platform/device/Vibration.h"

#include <algorithm>

#include "platform/core/ServiceSlot.h"
#include "platform/time/Time.h"

namespace {
ServiceSlot<Vibration> g_current;
}

Vibration& Vibration::Current() { return g_current.Get(); }

void Vibration::SetCurrent(Vibration* vibration) { g_current.Set(vibration); }

void Vibration::Vibrate() {
    ++count_;
    if (haptics_ && haptics_->Rumble(kStrength, kMilliseconds)) return;
    ++pulses_;
    lastPulse_ = Time::Current().unscaledTime();
}

void Vibration::Tick() {
    ++ticks_;
    if (haptics_) haptics_->Rumble(kTickStrength, kTickMilliseconds);
}

float Vibration::PulseStrength() const { return PulseStrength(Time::Current().unscaledTime()); }

float Vibration::PulseStrength(double unscaledNow) const {
    if (lastPulse_ < 0.0) return 0.0f;
    const double age = unscaledNow - lastPulse_;
    // Without the first test, a time before the stamp would clamp to full strength.
    if (age < 0.0 || age >= static_cast<double>(kPulseSeconds)) return 0.0f;
    // Linear fall: 0.1 s in, 1 - 0.1 / 0.25 = 0.6.
    return std::clamp(1.0f - static_cast<float>(age) / kPulseSeconds, 0.0f, 1.0f);
}
