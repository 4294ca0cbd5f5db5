#include "platform/time/FixedStepClock.h"

#include <cmath>

int FixedStepClock::Advance(float deltaTime, float step, FixedStepper* stepper) {
    accumulator_ += static_cast<double>(deltaTime);
    const double s = static_cast<double>(step);
    // A tiny tolerance, so a frame that holds exactly 17 steps is not cut to 16 by rounding.
    const double eps = s * 1e-6;
    int steps = 0;
    while (accumulator_ + eps >= s && steps < kMaxStepsPerFrame) {
        accumulator_ -= s;
        if (stepper) stepper->Step(step);
        ++steps;
    }
    if (stepper && steps > 0) stepper->StepsDone();
    // What is left past the bound would only grow from frame to frame.
    if (steps == kMaxStepsPerFrame) accumulator_ = std::fmod(accumulator_, s);
    if (!(accumulator_ >= 0.0)) accumulator_ = 0.0;
    return steps;
}
