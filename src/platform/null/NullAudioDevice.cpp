#include "platform/null/NullAudioDevice.h"

#include <algorithm>
#include <cmath>

#include "platform/audio/Mixer.h"

Status NullAudioDevice::Open(Mixer& mixer) {
    mixer_ = &mixer;
    pending_ = 0.0;
    return {};
}

void NullAudioDevice::Pump(float realSeconds) {
    if (!mixer_ || !(realSeconds > 0.0f)) return;
    pending_ += static_cast<double>(realSeconds) * mixer_->sampleRate();
    // A margin for frame times that are not exact in binary (0.01 s must give 441 samples);
    // the sliver taken early is owed by the next pump, so nothing drifts.
    auto frames = static_cast<long>(std::floor(pending_ + 1e-3));
    pending_ -= static_cast<double>(frames);
    while (frames > 0) {
        const int n = static_cast<int>(std::min<long>(frames, kBlockFrames));
        mixer_->Render(block_.data(), n);
        if (capture_) captured_.insert(captured_.end(), block_.begin(), block_.begin() + n);
        frames -= n;
    }
}

void NullAudioDevice::Render(float* out, int frames) {
    if (mixer_) mixer_->Render(out, frames);
}
