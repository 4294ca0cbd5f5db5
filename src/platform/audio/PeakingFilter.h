// A peaking equaliser (one biquad section): raises or cuts a band around a centre frequency
// and leaves the rest alone. Used on whole clips when they are made, not on the live mix.
#pragma once

class PeakingFilter {
  public:
    /// `gainDb` at `centreHz` (negative cuts), over a band as wide as `q` says (0.7 spans about
    /// two octaves); the centre is held under the Nyquist frequency.
    PeakingFilter(float centreHz, float gainDb, float q, int sampleRate);

    /// Filters in place, carrying on from the samples before.
    void Process(float* samples, int count);

  private:
    double b0_ = 1.0, b1_ = 0.0, b2_ = 0.0, a1_ = 0.0, a2_ = 0.0;
    double z1_ = 0.0, z2_ = 0.0;
};
