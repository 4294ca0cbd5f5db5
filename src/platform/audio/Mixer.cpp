#include "platform/audio/Mixer.h"

#include <algorithm>
#include <cmath>
#include <string>

#include "platform/core/ServiceSlot.h"
#include "platform/device/DebugLog.h"

namespace {
ServiceSlot<Mixer> g_current;
// A full swing of the volume takes 256 samples (about 6 ms): quick, but no click.
constexpr float kGainStep = 1.0f / 256.0f;
// The filter's cutoff moves once per chunk while it glides.
constexpr int kGlideChunk = 32;
}  // namespace

Mixer::Mixer(int sampleRate)
    : sampleRate_(sampleRate > 0 ? sampleRate : kDefaultSampleRate),
      glideStep_(1.0f - std::exp(-static_cast<float>(kGlideChunk) /
                                 (kGlideSeconds * static_cast<float>(sampleRate_)))) {
    filter_.SetCutoff(cutoff_, sampleRate_);
}

Mixer& Mixer::Current() { return g_current.Get(); }

void Mixer::SetCurrent(Mixer* mixer) { g_current.Set(mixer); }

void Mixer::SetLowPassCutoff(float hz) {
    if (std::isnan(hz)) {
        Debug::Log("Mixer: refused low-pass cutoff nan");
        return;
    }
    const float clamped = std::clamp(hz, kMinCutoff, kMaxCutoff);
    std::lock_guard lock(mutex_);
    cutoff_ = clamped;
}

float Mixer::lowPassCutoff() const {
    std::lock_guard lock(mutex_);
    return cutoff_;
}

void Mixer::SetLowPassEnabled(bool on) {
    std::lock_guard lock(mutex_);
    if (on && !filterOn_) {
        // Switched in fresh: no glide from a stale setting, no stale signal.
        glideCutoff_ = cutoff_;
        filter_.SetCutoff(cutoff_, sampleRate_);
        filter_.Reset();
    }
    filterOn_ = on;
}

bool Mixer::lowPassEnabled() const {
    std::lock_guard lock(mutex_);
    return filterOn_;
}

int Mixer::sourceCount() const {
    std::lock_guard lock(mutex_);
    return static_cast<int>(voices_.size());
}

void Mixer::Attach(Voice& voice) {
    std::lock_guard lock(mutex_);
    voices_.push_back(&voice);
}

void Mixer::Detach(Voice& voice) {
    std::lock_guard lock(mutex_);
    std::erase(voices_, &voice);
}

void Mixer::Render(float* out, int frames) {
    if (frames <= 0) return;
    std::fill(out, out + frames, 0.0f);
    {
        std::lock_guard lock(mutex_);
        for (Voice* v : voices_)
            if (v->playing) Mix(*v, out, frames);
        if (filterOn_) Filter(out, frames);
    }
    // Several loud sources can sum past full scale: clip rather than wrap in the device.
    for (int i = 0; i < frames; ++i) out[i] = std::clamp(out[i], -1.0f, 1.0f);
    rendered_.fetch_add(static_cast<uint64_t>(frames), std::memory_order_relaxed);
}

void Mixer::Filter(float* out, int frames) {
    for (int start = 0; start < frames; start += kGlideChunk) {
        const int n = std::min(kGlideChunk, frames - start);
        if (glideCutoff_ != cutoff_) {
            // In octaves, so 300 Hz to 22 kHz sweeps as evenly as the ear hears it.
            const float octaves = std::log2(cutoff_ / glideCutoff_);
            glideCutoff_ = std::abs(octaves) < 0.002f
                               ? cutoff_
                               : glideCutoff_ * std::exp2(octaves * glideStep_);
            filter_.SetCutoff(glideCutoff_, sampleRate_);
        }
        filter_.Process(out + start, n);
    }
}

void Mixer::Mix(Voice& v, float* out, int frames) {
    const double length = v.length;
    for (int i = 0; i < frames; ++i) {
        if (v.position >= length) {
            if (!v.loop || length <= 0.0) {
                v.playing = false;
                return;
            }
            v.position = std::fmod(v.position, length);
        }
        const auto index = static_cast<uint32_t>(v.position);
        const float frac = static_cast<float>(v.position - index);
        const float a = v.data[index];
        // Between the last sample and the next: the loop's start, or the last sample held.
        const float b = index + 1 < v.length ? v.data[index + 1] : (v.loop ? v.data[0] : a);
        if (v.currentGain != v.gain) {
            const float d = v.gain - v.currentGain;
            v.currentGain =
                std::abs(d) <= kGainStep ? v.gain : v.currentGain + std::copysign(kGainStep, d);
        }
        out[i] += (a + (b - a) * frac) * v.currentGain;
        v.position += v.step;
    }
}
