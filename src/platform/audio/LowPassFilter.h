// A two-pole low-pass filter (a trapezoidal state-variable filter, Butterworth response). It
// stays stable from 10 Hz to the top of the audio band and takes cutoff changes at any moment
// without blowing up, which a plain direct-form biquad does not guarantee.
#pragma once

class LowPassFilter {
  public:
    /// Sets the cutoff in Hz for a stream of `sampleRate`. The cutoff is held below the
    /// Nyquist frequency (at most 0.49 of the rate), where the response is defined.
    void SetCutoff(float hz, int sampleRate);
    /// Forgets the signal so far (when the filter is switched back in).
    void Reset() { ic1_ = ic2_ = 0.0f; }
    /// Filters in place.
    void Process(float* samples, int count);

  private:
    float a1_ = 1.0f;
    float a2_ = 0.0f;
    float a3_ = 0.0f;
    float ic1_ = 0.0f;
    float ic2_ = 0.0f;
};
