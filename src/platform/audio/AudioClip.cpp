/*
 * Holds one sound's samples and corrects its input in the constructor, so that afterwards the rate
 * is positive and each sample is finite. There are no setters, so this stays true for the clip's
 * whole life.
 */
#include "platform/audio/AudioClip.h"

#include <cmath>
#include <utility>

#include "platform/device/DebugLog.h"

AudioClip::AudioClip(std::string name, int sampleRate, std::vector<float> samples)
    : name_(std::move(name)), sampleRate_(sampleRate), samples_(std::move(samples)) {
    if (sampleRate_ <= 0) {
        // The message reads name_, as the parameter has already been moved from.
        Debug::Log("AudioClip '" + name_ + "': sample rate " + std::to_string(sampleRate_) +
                   " refused, " + std::to_string(kDefaultSampleRate) + " used");
        sampleRate_ = kDefaultSampleRate;
    }
    // One bad sample would poison the output filter's state and silence everything after it.
    size_t bad = 0;
    for (float& s : samples_) {
        if (!std::isfinite(s)) {
            s = 0.0f;
            ++bad;
        }
    }
    if (bad > 0)
        Debug::Log("AudioClip '" + name_ + "': " + std::to_string(bad) +
                   " samples were not numbers; silenced");
}

float AudioClip::length() const {
    // The rate cannot be 0 here; 66150 samples at 44100 give 1.5 seconds.
    return static_cast<float>(static_cast<double>(samples_.size()) / sampleRate_);
}
