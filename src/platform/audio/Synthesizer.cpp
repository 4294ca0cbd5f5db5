#include "platform/audio/Synthesizer.h"

#include <algorithm>
#include <cmath>

namespace {

constexpr double kTwoPi = 6.283185307179586;
constexpr int kMaxUnison = 8;
// Cutoff glides recompute the filter every this many samples: cheap and still smooth.
constexpr size_t kFilterBlock = 16;

// The correction that removes the aliasing of a hard edge at phase 0 (polynomial band-limited
// step): subtracted near every jump of a saw or a square.
float PolyBlep(double t, double dt) {
    if (t < dt) {
        t /= dt;
        return static_cast<float>(t + t - t * t - 1.0);
    }
    if (t > 1.0 - dt) {
        t = (t - 1.0) / dt;
        return static_cast<float>(t * t + t + t + 1.0);
    }
    return 0.0f;
}

// One oscillator, with its exponential pitch glide, adding its samples into a buffer. The
// waveform is chosen once per run, not per sample.
class Oscillator {
  public:
    Oscillator(const SynthVoice& v, double inc, double incEnd, size_t sweep, double phase,
               uint32_t seed)
        : wave_(v.wave),
          duty_(std::clamp(static_cast<double>(v.duty), 0.01, 0.99)),
          inc_(inc),
          incEnd_(incEnd),
          sweepLeft_(incEnd != inc ? sweep : 0),
          ratio_(sweep > 0 ? std::pow(incEnd / inc, 1.0 / static_cast<double>(sweep)) : 1.0),
          phase_(phase),
          noise_(seed ? seed : 0x9e3779b9u) {}

    void Add(float* out, size_t n, float gain) {
        switch (wave_) {
            case Waveform::Sine:
                Run(out, n, gain, [](double t, double) {
                    // Single precision is ample for one cycle and several times cheaper.
                    return std::sin(static_cast<float>(kTwoPi * t));
                });
                break;
            case Waveform::Saw:
                Run(out, n, gain, [](double t, double dt) {
                    return static_cast<float>(2.0 * t - 1.0) - PolyBlep(t, dt);
                });
                break;
            case Waveform::Square: {
                const double duty = duty_;
                // A pulse narrower or wider than half spends longer on one side: centre it.
                const auto centre = static_cast<float>(2.0 * duty - 1.0);
                Run(out, n, gain, [duty, centre](double t, double dt) {
                    double shifted = t + 1.0 - duty;
                    if (shifted >= 1.0) shifted -= 1.0;
                    return (t < duty ? 1.0f : -1.0f) + PolyBlep(t, dt) - PolyBlep(shifted, dt) -
                           centre;
                });
                break;
            }
            case Waveform::Triangle:
                Run(out, n, gain, [](double t, double) {
                    return static_cast<float>(1.0 - 4.0 * std::abs(t - 0.5));
                });
                break;
            case Waveform::Noise: {
                uint32_t x = noise_;
                for (size_t i = 0; i < n; ++i) {
                    x ^= x << 13u;
                    x ^= x >> 17u;
                    x ^= x << 5u;
                    out[i] +=
                        gain * static_cast<float>(static_cast<int32_t>(x)) * (1.0f / 2147483648.0f);
                }
                noise_ = x;
                break;
            }
        }
    }

  private:
    template <class Wave>
    void Run(float* out, size_t n, float gain, Wave wave) {
        for (size_t i = 0; i < n; ++i) {
            const double dt = std::min(inc_, 0.5);
            out[i] += gain * wave(phase_, dt);
            phase_ += dt;
            if (phase_ >= 1.0) phase_ -= 1.0;
            if (sweepLeft_ > 0) {
                inc_ *= ratio_;
                if (--sweepLeft_ == 0) inc_ = incEnd_;
            }
        }
    }

    Waveform wave_;
    double duty_;
    double inc_;
    double incEnd_;
    size_t sweepLeft_;
    double ratio_;
    double phase_;
    uint32_t noise_;
};

// Topology-preserving state-variable filter: stable at any cutoff below Nyquist, and its
// coefficients may change every block without zipper clicks.
class StateVariableFilter {
  public:
    StateVariableFilter(FilterMode mode, float q)
        : mode_(mode), k_(1.0 / static_cast<double>(std::max(0.1f, q))) {}

    void SetCutoff(double hz, double sampleRate) {
        const double g =
            std::tan(kTwoPi * 0.5 * std::clamp(hz, 10.0, 0.45 * sampleRate) / sampleRate);
        a1_ = 1.0 / (1.0 + g * (g + k_));
        a2_ = g * a1_;
        a3_ = g * a2_;
    }

    float Process(float in) {
        const auto x = static_cast<double>(in);
        const double v3 = x - ic2_;
        const double v1 = a1_ * ic1_ + a2_ * v3;
        const double v2 = ic2_ + a2_ * ic1_ + a3_ * v3;
        ic1_ = 2.0 * v1 - ic1_;
        ic2_ = 2.0 * v2 - ic2_;
        switch (mode_) {
            case FilterMode::LowPass:
                return static_cast<float>(v2);
            case FilterMode::HighPass:
                return static_cast<float>(x - k_ * v1 - v2);
            case FilterMode::BandPass:
                // Scaled to unity at the centre, so resonance narrows the band without
                // making it louder.
                return static_cast<float>(k_ * v1);
            case FilterMode::Off:
                break;
        }
        return in;
    }

  private:
    FilterMode mode_;
    double k_;
    double a1_ = 0.0, a2_ = 0.0, a3_ = 0.0;
    double ic1_ = 0.0, ic2_ = 0.0;
};

// A voice's envelope with every stage in samples, applied segment by segment.
struct EnvelopeShape {
    size_t attack, decay, gate, release;
    float sustain;

    // Level while the gate is open.
    float HeldLevel(size_t i) const {
        if (i < attack) return static_cast<float>(i) / static_cast<float>(attack);
        if (i < attack + decay) {
            // Quadratic fall: quick at first, settling into the sustain like a natural decay.
            const float x = 1.0f - static_cast<float>(i - attack) / static_cast<float>(decay);
            return sustain + (1.0f - sustain) * x * x;
        }
        return sustain;
    }

    // Multiplies buf[0, gate + release) by the envelope.
    void Apply(float* buf) const {
        const size_t attackEnd = std::min(attack, gate);
        const float attackStep = 1.0f / static_cast<float>(attack);
        for (size_t i = 0; i < attackEnd; ++i) buf[i] *= static_cast<float>(i) * attackStep;
        const size_t decayEnd = std::min(attack + decay, gate);
        const float decayStep = decay > 0 ? 1.0f / static_cast<float>(decay) : 0.0f;
        for (size_t i = attackEnd; i < decayEnd; ++i) {
            const float x = 1.0f - static_cast<float>(i - attack) * decayStep;
            buf[i] *= sustain + (1.0f - sustain) * x * x;
        }
        for (size_t i = decayEnd; i < gate; ++i) buf[i] *= sustain;
        // The release falls from wherever the gate closed, and reaches 0 at its last sample.
        const float from = HeldLevel(gate);
        const float releaseStep = 1.0f / static_cast<float>(release);
        for (size_t i = 0; i < release; ++i) {
            const float x = 1.0f - static_cast<float>(i + 1) * releaseStep;
            buf[gate + i] *= from * x * x;
        }
    }
};

}  // namespace

Synthesizer::Synthesizer(int sampleRate) : sampleRate_(std::max(sampleRate, 8000)) {}

size_t Synthesizer::Samples(float seconds) const {
    if (!(seconds > 0.0f)) return 0;
    return static_cast<size_t>(std::llround(static_cast<double>(seconds) * sampleRate_));
}

size_t Synthesizer::VoiceLength(const SynthVoice& voice) const {
    const size_t minEdge = Samples(0.001f);
    return Samples(voice.length) + std::max(Samples(voice.envelope.release), minEdge);
}

void Synthesizer::AddVoice(const SynthVoice& voice, float gain, std::vector<float>& out,
                           size_t offset, bool wrap, uint32_t seed) const {
    if (out.empty() || gain == 0.0f) return;
    const double rate = sampleRate_;
    const size_t minEdge = Samples(0.001f);
    EnvelopeShape env{std::max(Samples(voice.envelope.attack), minEdge),
                      Samples(voice.envelope.decay), Samples(voice.length),
                      std::max(Samples(voice.envelope.release), minEdge),
                      std::clamp(voice.envelope.sustain, 0.0f, 1.0f)};
    const size_t n = env.gate + env.release;
    std::vector<float> buf(n, 0.0f);

    // Oscillators: each detuned copy starts at its own phase, so copies do not add up into one
    // loud spike at the onset.
    const int copies = std::clamp(voice.unison, 1, kMaxUnison);
    const float copyGain = 1.0f / std::sqrt(static_cast<float>(copies));
    const double f0 = std::max(1.0, static_cast<double>(voice.frequency));
    const double f1 = voice.frequencyEnd > 0.0f ? static_cast<double>(voice.frequencyEnd) : f0;
    const size_t sweep =
        std::max<size_t>(voice.sweepTime > 0.0f ? Samples(voice.sweepTime) : env.gate, 1);
    for (int c = 0; c < copies; ++c) {
        const double cents =
            copies > 1 ? static_cast<double>(voice.detune) * (c / (copies - 1.0) - 0.5) : 0.0;
        const double ratio = std::pow(2.0, cents / 1200.0);
        const double phase = c == 0 ? 0.0 : std::fmod(0.6180339887 * c, 1.0);
        Oscillator osc(voice, f0 * ratio / rate, f1 * ratio / rate, sweep, phase,
                       seed * 2654435761u + static_cast<uint32_t>(c) * 40503u + 1u);
        osc.Add(buf.data(), n, copyGain);
    }

    if (voice.filter.mode != FilterMode::Off) {
        StateVariableFilter filter(voice.filter.mode, voice.filter.resonance);
        const double c0 = std::max(10.0, static_cast<double>(voice.filter.cutoff));
        const double c1 =
            voice.filter.cutoffEnd > 0.0f ? static_cast<double>(voice.filter.cutoffEnd) : c0;
        const size_t glide = std::max<size_t>(
            voice.filter.sweepTime > 0.0f ? Samples(voice.filter.sweepTime) : env.gate, 1);
        for (size_t i = 0; i < n; i += kFilterBlock) {
            const double t = std::min(1.0, static_cast<double>(i) / static_cast<double>(glide));
            filter.SetCutoff(c0 * std::pow(c1 / c0, t), rate);
            const size_t end = std::min(n, i + kFilterBlock);
            for (size_t j = i; j < end; ++j) buf[j] = filter.Process(buf[j]);
        }
    }

    env.Apply(buf.data());
    const float g = gain * voice.gain;
    const size_t size = out.size();
    // Straight runs between the wrap points, so the add stays a simple loop.
    size_t done = 0, at = offset % size;
    while (done < n) {
        if (!wrap && offset + done >= size) break;
        const size_t run = std::min(n - done, size - at);
        for (size_t i = 0; i < run; ++i) out[at + i] += buf[done + i] * g;
        done += run;
        at = 0;
    }
}

std::vector<float> Synthesizer::Render(const SoundRecipe& recipe) const {
    size_t total = 0;
    for (const SynthVoice& v : recipe.voices)
        total = std::max(total, Samples(v.start) + VoiceLength(v));
    std::vector<float> out(total, 0.0f);
    uint32_t seed = 1;
    for (const SynthVoice& v : recipe.voices)
        AddVoice(v, 1.0f, out, Samples(v.start), false, seed++);
    Drive(out, recipe.drive, kOneShotRelease, false);
    Normalise(out, recipe.level);
    return out;
}

void Synthesizer::Normalise(std::vector<float>& samples, float level) {
    float peak = 0.0f;
    for (float s : samples) peak = std::max(peak, std::abs(s));
    if (!(peak > 0.0f)) return;
    const float scale = std::clamp(level, 0.0f, 1.0f) / peak;
    for (float& s : samples) s = std::clamp(s * scale, -1.0f, 1.0f);
}

void Synthesizer::Drive(std::vector<float>& samples, float driveDb, float releaseSeconds,
                        bool wrap) const {
    if (!(driveDb > 0.0f) || samples.empty()) return;
    float peak = 0.0f;
    for (float s : samples) peak = std::max(peak, std::abs(s));
    if (!(peak > 0.0f)) return;
    const float threshold = peak * std::pow(10.0f, -std::min(driveDb, 48.0f) / 20.0f);
    // How far each sample's gain must go down (1 - gain), then spread: backward in time so the
    // gain is already down when a peak arrives, forward so it comes back up slowly. Spreading
    // only ever deepens a dip, so no sample ends over the threshold. A loop goes round twice,
    // so the peaks near its start reach back over its end and the gain meets itself at the
    // seam. Linear all through: no logarithm per sample, and the loops are long.
    std::vector<float> dip(samples.size());
    for (size_t i = 0; i < samples.size(); ++i) {
        const float a = std::abs(samples[i]);
        dip[i] = a > threshold ? 1.0f - threshold / a : 0.0f;
    }
    const auto rate = static_cast<float>(sampleRate_);
    const float attack = std::exp(-1.0f / (kDriveAttack * rate));
    const float release = std::exp(-1.0f / (std::max(releaseSeconds, 1e-3f) * rate));
    const int rounds = wrap ? 2 : 1;
    float held = 0.0f;
    for (int r = 0; r < rounds; ++r)
        for (size_t i = dip.size(); i-- > 0;) dip[i] = held = std::max(dip[i], held * attack);
    held = 0.0f;
    for (int r = 0; r < rounds; ++r)
        for (float& d : dip) d = held = std::max(d, held * release);
    for (size_t i = 0; i < samples.size(); ++i) samples[i] *= 1.0f - dip[i];
}
