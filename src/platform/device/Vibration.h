// Vibrating the device: a haptic rumble where there is a device for it, otherwise a short
// pulse the renderer shows (so a refusal is felt or seen either way).
#pragma once

#include <cstdint>
#include <memory>
#include <utility>

#include "platform/device/Haptics.h"

class Vibration {
  public:
    static constexpr float kStrength = 0.6f;
    static constexpr int kMilliseconds = 250;
    /// How long the on-screen pulse lasts, in real seconds.
    static constexpr float kPulseSeconds = 0.25f;
    static constexpr float kTickStrength = 0.25f;
    static constexpr int kTickMilliseconds = 18;

    Vibration() = default;
    Vibration(const Vibration&) = delete;
    Vibration& operator=(const Vibration&) = delete;

    /// The engine's vibration, or a process-wide one when no engine runs.
    static Vibration& Current();
    static void SetCurrent(Vibration* vibration);

    /// nullptr: no rumble device; every vibration becomes an on-screen pulse.
    void SetHaptics(std::unique_ptr<Haptics> haptics) { haptics_ = std::move(haptics); }
    bool hasHaptics() const { return haptics_ != nullptr; }

    /// Vibrates once. Without a device that takes the rumble, starts an on-screen pulse.
    void Vibrate();
    /// A light tick of feedback (a hit): a short weak rumble where a device takes it, and
    /// nothing otherwise, since a pulse of the view on every hit would only blur the play.
    /// Not counted as a vibration.
    void Tick();
    /// Ticks asked for so far, felt or not.
    uint64_t tickCount() const { return ticks_; }

    /// Vibrations asked for so far, felt or shown.
    uint64_t count() const { return count_; }
    /// Those shown as on-screen pulses.
    uint64_t pulseCount() const { return pulses_; }
    /// Real time (Time::unscaledTime) of the latest on-screen pulse; negative before any.
    double lastPulseTime() const { return lastPulse_; }
    /// 1 when a pulse starts, falling to 0 over kPulseSeconds of real time: what the renderer
    /// scales its pulse of the view by. 0 when the device rumbled instead.
    float PulseStrength() const;
    float PulseStrength(double unscaledNow) const;

  private:
    std::unique_ptr<Haptics> haptics_;
    uint64_t count_ = 0;
    uint64_t pulses_ = 0;
    uint64_t ticks_ = 0;
    double lastPulse_ = -1.0;
};
