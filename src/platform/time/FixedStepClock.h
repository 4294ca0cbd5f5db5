// Turns the scaled frame time into whole physics steps of fixedDeltaTime; the remainder
// carries over to the next frame.
#pragma once

/// Anything that advances by fixed steps (the physics world).
class FixedStepper {
  public:
    virtual ~FixedStepper() = default;
    /// One step of `step` seconds, with its contacts delivered before it returns.
    virtual void Step(float step) = 0;
};

class FixedStepClock {
  public:
    /// Adds `deltaTime` to the accumulator and runs as many steps as it holds. Returns the
    /// number of steps taken.
    int Advance(float deltaTime, float step, FixedStepper* stepper);
    double accumulated() const { return accumulator_; }

  private:
    // Double, so 0.001 s steps taken from 1/60 s frames do not drift over a long session.
    double accumulator_ = 0.0;
};
