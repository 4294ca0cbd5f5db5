// Sound data: mono float samples at a sample rate, synthesised at start-up and shared,
// read-only, by every source that plays it.
#pragma once

#include <cstddef>
#include <string>
#include <vector>

class AudioClip {
  public:
    static constexpr int kDefaultSampleRate = 44100;

    /// Samples in [-1, 1]. A sample rate of 0 or less is refused (the default is used), and
    /// samples that are not finite are stored as silence: either is logged once for the clip.
    AudioClip(std::string name, int sampleRate, std::vector<float> samples);

    const std::string& name() const { return name_; }
    int sampleRate() const { return sampleRate_; }
    const std::vector<float>& samples() const { return samples_; }
    size_t sampleCount() const { return samples_.size(); }
    /// Seconds at the clip's own pitch.
    float length() const;

  private:
    std::string name_;
    int sampleRate_;
    std::vector<float> samples_;
};
