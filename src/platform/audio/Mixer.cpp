/*
 * Builds each block by summing the attached voices into a cleared buffer and passing the sum
 * through the low-pass filter, master gain, duck gain and limiter. For the cutoff, the filter
 * blend and the duck gain, a setter stores a target and rendering moves a separate current value
 * towards it; a new master gain applies whole from the next block. The voice list holds bare
 * pointers to voices the sources own, so a voice must be detached before it is destroyed.
 */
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

// At 44100 Hz glideStep_ is 1 - exp(-32 / 441), about 0.07, so each chunk covers 7% of the glide
// that remains, and filterFadeStep_ is 1 / 1323. The initialisers read sampleRate_, so it must
// stay declared before the members that use it.
Mixer::Mixer(int sampleRate)
    : sampleRate_(sampleRate > 0 ? sampleRate : kDefaultSampleRate),
      glideStep_(1.0f - std::exp(-static_cast<float>(kGlideChunk) /
                                 (kGlideSeconds * static_cast<float>(sampleRate_)))),
      filterFadeStep_(1.0f / (kFilterFadeSeconds * static_cast<float>(sampleRate_))),
      limiter_(sampleRate_) {
    static_assert(kGlideChunk == std::tuple_size_v<decltype(dry_)>);
    // Filter recomputes the coefficients only when glideCutoff_ and cutoff_ differ, and they start
    // equal, so the first set is made here.
    filter_.SetCutoff(cutoff_, sampleRate_);
}

Mixer& Mixer::Current() { return g_current.Get(); }

void Mixer::SetCurrent(Mixer* mixer) { g_current.Set(mixer); }

void Mixer::SetLowPassCutoff(float hz) {
    // std::clamp would pass NaN through, while infinities land on an end of the range.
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
    // The exact compare with 0 works because Filter sets the blend to its target on the last step
    // of a fade.
    if (on && !filterOn_ && filterMix_ == 0.0f) {
        // Switched in from silence: no glide from a stale setting, no stale signal. A filter
        // still fading out keeps its state and glides on, so a swap does not step.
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

void Mixer::SetMasterGain(float gain) {
    if (std::isnan(gain)) {
        Debug::Log("Mixer: refused master gain nan");
        return;
    }
    std::lock_guard lock(mutex_);
    masterGain_ = std::clamp(gain, 0.0f, 4.0f);
}

float Mixer::masterGain() const {
    std::lock_guard lock(mutex_);
    return masterGain_;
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
    // Render holds this lock for its whole pass over the voices, so once Detach returns no block
    // in progress still reads the voice.
    std::lock_guard lock(mutex_);
    std::erase(voices_, &voice);
}

void Mixer::Render(float* out, int frames) {
    if (frames <= 0) return;
    std::fill(out, out + frames, 0.0f);
    {
        std::lock_guard lock(mutex_);
        for (Voice* v : voices_) {
            // Both can be true at once: the tail fades the old sound while the main play head runs
            // the new one.
            if (v->tailing) MixTail(*v, out, frames);
            if (v->playing) Mix(*v, out, frames);
        }
        // A filter switched off keeps running until its blend reaches 0. The limiter has to come
        // after the gains, because a master gain of up to 4 can lift the mix over the ceiling.
        if (filterOn_ || filterMix_ > 0.0f) Filter(out, frames);
        if (masterGain_ != 1.0f)
            for (int i = 0; i < frames; ++i) out[i] *= masterGain_;
        // Skipped only when ramp and target are both 1; a settled duck of 0.5 must still scale
        // every block.
        if (currentDuck_ != 1.0f || duck_ != 1.0f) Duck(out, frames);
        // Several loud sources can sum past full scale: pressed down, never clipped.
        limiter_.Process(out, frames);
    }
    rendered_.fetch_add(static_cast<uint64_t>(frames), std::memory_order_relaxed);
}

void Mixer::SetDuckGain(float gain) {
    if (!std::isfinite(gain)) return;
    std::lock_guard lock(mutex_);
    duck_ = std::clamp(gain, 0.0f, 1.0f);
}

float Mixer::duckGain() const {
    std::lock_guard lock(mutex_);
    return duck_;
}

void Mixer::Duck(float* out, int frames) {
    for (int i = 0; i < frames; ++i) {
        if (currentDuck_ != duck_) {
            const float d = duck_ - currentDuck_;
            currentDuck_ =
                std::abs(d) <= kGainStep ? duck_ : currentDuck_ + std::copysign(kGainStep, d);
        }
        out[i] *= currentDuck_;
    }
}

void Mixer::Filter(float* out, int frames) {
    for (int start = 0; start < frames; start += kGlideChunk) {
        const int n = std::min(kGlideChunk, frames - start);
        if (glideCutoff_ != cutoff_) {
            // In octaves, so 300 Hz to 22 kHz sweeps as evenly as the ear hears it.
            const float octaves = std::log2(cutoff_ / glideCutoff_);
            // An exponential approach would not arrive by itself, hence the snap under 0.002
            // octaves. From 22000 to 300 Hz is -6.2 octaves, so at 44100 Hz the first chunk moves
            // 0.43 octaves, to about 16300 Hz.
            glideCutoff_ = std::abs(octaves) < 0.002f
                               ? cutoff_
                               : glideCutoff_ * std::exp2(octaves * glideStep_);
            filter_.SetCutoff(glideCutoff_, sampleRate_);
        }
        float* chunk = out + start;
        const float target = filterOn_ ? 1.0f : 0.0f;
        // Equal here means fully filtered: Render does not call with the filter off and the blend
        // at 0, and the return below leaves before a faded-out chunk could match a target of 0.
        if (filterMix_ == target) {
            filter_.Process(chunk, n);
            continue;
        }
        // Fading: a blend of the dry chunk and the filtered one, moving a little each sample.
        std::copy(chunk, chunk + n, dry_.begin());
        filter_.Process(chunk, n);
        for (int i = 0; i < n; ++i) {
            const float d = target - filterMix_;
            filterMix_ = std::abs(d) <= filterFadeStep_
                             ? target
                             : filterMix_ + std::copysign(filterFadeStep_, d);
            const auto k = static_cast<size_t>(i);
            chunk[i] = dry_[k] + (chunk[i] - dry_[k]) * filterMix_;
        }
        // Faded out: the rest of the block is dry.
        if (filterMix_ == 0.0f && !filterOn_) return;
    }
}

// The gain drops before the sample is added: from 1 with a fadeStep of 0.25, three samples sound
// at 0.75, 0.5 and 0.25, and the fourth ends the tail.
void Mixer::MixTail(Voice& v, float* out, int frames) {
    const double length = v.length;
    for (int i = 0; i < frames; ++i) {
        if (v.tailPosition >= length) {
            if (!v.loop || length <= 0.0) break;
            v.tailPosition = std::fmod(v.tailPosition, length);
        }
        v.tailGain -= v.fadeStep;
        if (v.tailGain <= 0.0f) break;
        const auto index = static_cast<uint32_t>(v.tailPosition);
        const float frac = static_cast<float>(v.tailPosition - index);
        const float a = v.data[index];
        const float b = index + 1 < v.length ? v.data[index + 1] : (v.loop ? v.data[0] : a);
        out[i] += (a + (b - a) * frac) * v.tailGain;
        v.tailPosition += v.step;
    }
    if (v.tailGain <= 0.0f || v.tailPosition >= length) v.tailing = false;
}

void Mixer::Mix(Voice& v, float* out, int frames) {
    const double length = v.length;
    for (int i = 0; i < frames; ++i) {
        if (v.position >= length) {
            if (!v.loop || length <= 0.0) {
                v.playing = false;
                return;
            }
            // Keeps the overshoot, so the loop stays in time: with a length of 100, position 100.5
            // becomes 0.5. It also copes with a step longer than the clip.
            v.position = std::fmod(v.position, length);
        }
        // A 22050 Hz clip on a 44100 Hz output at pitch 1 has step 0.5, so position 10.5 gives the
        // mean of samples 10 and 11.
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
