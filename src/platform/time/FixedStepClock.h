// Turns the scaled frame time into whole physics steps of fixedDeltaTime; the remainder
// carries over to the next frame.
#pragma once

/// Anything that advances by fixed steps (the physics world).
class FixedStepper {
  public:
    virtual ~FixedStepper() = default;
    /// One step of `step` seconds, with its contacts delivered before it returns.
    virtual void Step(float step) = 0;
    /// After the last step of a frame, before the game's logic.
    virtual void StepsDone() {}
};

class FixedStepClock {
  public:
    /// The most steps one frame takes. The longest frame at the fastest scale with the
    /// shortest step the game uses takes about a third of it; time beyond it is dropped, so a
    /// frame always ends and the game falls behind instead of freezing.
    static constexpr int kMaxStepsPerFrame = 1000;

    /// Adds `deltaTime` to the accumulator and runs as many steps as it holds, at most
    /// kMaxStepsPerFrame. Returns the number of steps taken.
    int Advance(float deltaTime, float step, FixedStepper* stepper);
    double accumulated() const { return accumulator_; }
    /// Carries `seconds` into the next frame, as a clock that had them left over would; a
    /// value no frame could leave (negative, not finite) carries nothing.
    void Restore(double seconds) { accumulator_ = seconds >= 0.0 && seconds < 1e9 ? seconds : 0.0; }

  private:
    // Double, so 0.001 s steps taken from 1/60 s frames do not drift over a long session.
    double accumulator_ = 0.0;
};
