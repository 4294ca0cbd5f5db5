#include "platform/engine/FrameGovernor.h"

#include <algorithm>

namespace {

// Below the device's own density, the steps tried on the way to the floor.
constexpr float kSteps[] = {2.5f, 2.0f, 1.75f};

}  // namespace

FrameGovernor::FrameGovernor(float deviceDensity) {
    const float device = std::max(deviceDensity, 0.1f);
    levels_[count_++] = {device, false};
    // The glow's cheap form costs the least to look at: it goes before any pixels do.
    levels_[count_++] = {device, true};
    for (float step : kSteps)
        if (step < device - 0.01f && step > kFloorDensity) levels_[count_++] = {step, true};
    if (kFloorDensity < device - 0.01f) levels_[count_++] = {kFloorDensity, true};
}

void FrameGovernor::Restart() {
    frames_ = 0;
    seconds_ = 0.0;
}

void FrameGovernor::Change(size_t level) {
    level_ = level;
    comfortable_ = 0;
    settle_ = kSettleFrames;
    Restart();
}

bool FrameGovernor::Frame(double seconds) {
    if (seconds <= 0.0 || seconds >= kGapSeconds) {
        Restart();
        return false;
    }
    if (settle_ > 0) {
        --settle_;
        return false;
    }
    ++frames_;
    seconds_ += seconds;
    if (frames_ < kWindowFrames && (seconds_ < kWindowSeconds || frames_ < kMinWindowFrames))
        return false;
    const double rate = frames_ / seconds_;
    Restart();
    if (rate < kTargetRate) {
        if (level_ + 1 >= count_) return false;  // as little as it draws: nothing left to give
        ++failures_[level_];
        Change(level_ + 1);
        return true;
    }
    if (rate < kComfortRate || level_ == 0) {
        comfortable_ = 0;
        return false;
    }
    if (++comfortable_ < kWindowsBeforeRaise) return false;
    if (failures_[level_ - 1] >= kFailuresAllowed) {
        comfortable_ = 0;
        return false;
    }
    Change(level_ - 1);
    return true;
}
