#include "platform/time/FixedStepClock.h"

int FixedStepClock::Advance(float deltaTime, float step, FixedStepper* stepper) {
    accumulator_ += static_cast<double>(deltaTime);
    const double s = static_cast<double>(step);
    // A tiny tolerance, so a frame that holds exactly 17 steps is not cut to 16 by rounding.
    const double eps = s * 1e-6;
    int steps = 0;
    while (accumulator_ + eps >= s) {
        accumulator_ -= s;
        if (stepper) stepper->Step(step);
        ++steps;
    }
    if (accumulator_ < 0.0) accumulator_ = 0.0;
    return steps;
}
