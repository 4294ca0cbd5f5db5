// Game time: the global time scale, the scaled and real frame times, and the fixed step length
// that physics uses.
#pragma once

#include <cstdint>

class Time {
  public:
    /// The frame time is capped here, so a stall (a breakpoint, a slow disk) never makes the
    /// game jump by more than a third of a second.
    static constexpr float kMaximumDeltaTime = 1.0f / 3.0f;
    /// The fastest the game clock runs: a scale from bad data beyond it would ask the physics
    /// clock for more steps than a frame can take.
    static constexpr float kMaximumTimeScale = 100.0f;

    /// The engine's clock, or a default one when no engine runs (plain unit tests).
    static Time& Current();
    static void SetCurrent(Time* time);

    /// Starts a frame of `realDelta` seconds of wall time (negative or non-finite reads as 0).
    void Advance(float realDelta);

    /// Scaled seconds of this frame: unscaledDeltaTime × timeScale.
    float deltaTime() const { return deltaTime_; }
    /// Real seconds of this frame, capped at kMaximumDeltaTime.
    float unscaledDeltaTime() const { return unscaledDeltaTime_; }
    /// Scaled seconds since start-up, summed in double so long sessions keep their precision.
    double time() const { return time_; }
    double unscaledTime() const { return unscaledTime_; }
    /// Frames started so far; the first frame is 1.
    uint64_t frameCount() const { return frameCount_; }

    float timeScale() const { return timeScale_; }
    /// Sets the time scale from the next frame on. Negative or non-finite values are refused;
    /// values above kMaximumTimeScale are taken as kMaximumTimeScale, with a log line.
    void SetTimeScale(float scale);
    /// Held, from the next frame on, game time stands still (deltaTime is 0, so no physics step
    /// and no wait runs) while real time goes on; the time scale is kept for afterwards.
    void SetHeld(bool held) { held_ = held; }
    bool held() const { return held_; }
    float fixedDeltaTime() const { return fixedDeltaTime_; }
    /// Sets the physics step. Values outside [0.0001, 1] s are refused.
    void SetFixedDeltaTime(float step);

    /// The clock's counters, which the next frames' timings build on: a clock given them times
    /// what this one times, to the last bit.
    struct Counters {
        double time = 0.0;
        double unscaledTime = 0.0;
        uint64_t frameCount = 0;
        float timeScale = 1.0f;
        float fixedDeltaTime = 0.02f;
    };
    Counters counters() const {
        return {time_, unscaledTime_, frameCount_, timeScale_, fixedDeltaTime_};
    }
    /// Takes the counters as they are, after the same checks as the setters: a refused scale
    /// or step leaves this clock's own.
    void Restore(const Counters& c);

  private:
    float timeScale_ = 1.0f;
    bool held_ = false;
    float fixedDeltaTime_ = 0.02f;
    float deltaTime_ = 0.0f;
    float unscaledDeltaTime_ = 0.0f;
    double time_ = 0.0;
    double unscaledTime_ = 0.0;
    uint64_t frameCount_ = 0;
};
