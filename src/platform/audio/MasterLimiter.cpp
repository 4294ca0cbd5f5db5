#include "platform/audio/MasterLimiter.h"

#include <algorithm>
#include <cmath>

namespace {
constexpr double kPi = 3.14159265358979323846;
float FromDb(float db) { return std::pow(10.0f, db / 20.0f); }
}  // namespace

MasterLimiter::MasterLimiter(int sampleRate, MasterLimiterDef def)
    : def_(def),
      ceiling_(FromDb(def.ceilingDb)),
      kneeStart_(FromDb(def.ceilingDb - std::max(def.kneeDb, 0.1f))) {
    def_.kneeDb = std::max(def.kneeDb, 0.1f);
    const double rate = sampleRate > 0 ? sampleRate : 44100;
    window_ =
        std::clamp(static_cast<int>(std::lround(static_cast<double>(def.lookAheadSeconds) * rate)),
                   1, kMaxWindow);
    release_ =
        1.0 - std::exp(-1.0 / (static_cast<double>(std::max(def.releaseSeconds, 1e-4f)) * rate));
    // Points a quarter, a half and three quarters of the way to the next sample, rebuilt from
    // the samples around them (a Hann-windowed sinc, each phase summing to 1 so that a steady
    // level reads as itself).
    for (int phase = 1; phase < kPhases; ++phase) {
        auto& taps = taps_[static_cast<size_t>(phase - 1)];
        double sum = 0.0;
        for (int t = 0; t < 2 * kHalfTaps; ++t) {
            const double d = (kHalfTaps - 1) + static_cast<double>(phase) / kPhases - t;
            const double sinc = std::abs(d) < 1e-9 ? 1.0 : std::sin(kPi * d) / (kPi * d);
            const double window = 0.5 * (1.0 + std::cos(kPi * d / kHalfTaps));
            taps[static_cast<size_t>(t)] = static_cast<float>(sinc * window);
            sum += sinc * window;
        }
        for (float& tap : taps) tap = static_cast<float>(static_cast<double>(tap) / sum);
    }
    // The most a point between samples can reach, in units of the largest sample it reads
    // (with a margin for the rounding of the sums).
    float reach = 1.0f;
    for (const auto& taps : taps_) {
        float sum = 0.0f;
        for (float tap : taps) sum += std::abs(tap);
        reach = std::max(reach, sum);
    }
    quiet_ = kneeStart_ / (reach * 1.001f);
    held_.fill(1.0f);
    heldSum_ = window_;
}

float MasterLimiter::GainForPeak(float peak) const {
    if (peak <= kneeStart_) return 1.0f;
    // From the knee's start the output level follows the input level with a slope of 1 and
    // bends toward the ceiling, reaching it only at an infinitely loud peak.
    const float level = 20.0f * std::log10(peak);
    const float knee = def_.kneeDb;
    const float start = def_.ceilingDb - knee;
    const float out = start + knee * (1.0f - std::exp(-(level - start) / knee));
    return std::min(FromDb(out - level), 1.0f);
}

void MasterLimiter::Process(float* samples, int count) {
    int i = 0;
    while (i < count) {
        if (AtRest()) {
            const int quiet = PassQuiet(samples + i, count - i);
            i += quiet;
            if (quiet > 0) continue;
        }
        samples[i] = Next(samples[i]);
        ++i;
    }
}

bool MasterLimiter::AtRest() const {
    // The next sample's look at its neighbours finds nothing loud, nothing is pressed in the
    // window and the gain is back at 1: a quiet sample goes out as it came in.
    return lastLoud_ < written_ - (2 * kHalfTaps - 1) && pressed_ == 0 && gain_ == 1.0 &&
           minCount_ == 1 && minGain_[static_cast<size_t>(minFront_)] == 1.0f;
}

int MasterLimiter::PassQuiet(float* samples, int count) {
    // The leading run of quiet samples, eight at a time while it lasts: not a number, an
    // infinity or a loud sample ends it (Next takes that one).
    constexpr int kLane = 8;
    int run = 0;
    while (run + kLane <= count) {
        bool quiet = true;
        for (int j = 0; j < kLane; ++j) quiet &= std::abs(samples[run + j]) < quiet_;
        if (!quiet) break;
        run += kLane;
    }
    while (run < count && std::abs(samples[run]) < quiet_) ++run;
    // What Next does for each of them at rest, without its questions: into the ring, and out
    // of it latency() samples late. In pieces short enough that what goes in never overwrites
    // what is still to come out.
    constexpr int kPiece = kRing / 4;
    static_assert(kPiece + kHalfTaps + kMaxWindow <= kRing);
    for (int done = 0; done < run;) {
        const int n = std::min(run - done, kPiece);
        float* piece = samples + done;
        const int64_t k = written_;
        ToRing(input_, k, piece, n);
        FillRing(held_, k - kHalfTaps, n, 1.0f);
        FromRing(input_, k - latency(), piece, n);
        written_ = k + n;
        done += n;
    }
    if (run > 0) {
        minIndex_[static_cast<size_t>(minFront_)] = written_ - 1 - kHalfTaps;
        heldSum_ = window_;
    }
    return run;
}

void MasterLimiter::ToRing(std::array<float, kRing>& ring, int64_t at, const float* from, int n) {
    const auto start = static_cast<size_t>(at & (kRing - 1));
    const size_t first = std::min(static_cast<size_t>(n), kRing - start);
    std::copy(from, from + first, ring.begin() + static_cast<std::ptrdiff_t>(start));
    std::copy(from + first, from + n, ring.begin());
}

void MasterLimiter::FillRing(std::array<float, kRing>& ring, int64_t at, int n, float value) {
    const auto start = static_cast<size_t>(at & (kRing - 1));
    const size_t first = std::min(static_cast<size_t>(n), kRing - start);
    std::fill_n(ring.begin() + static_cast<std::ptrdiff_t>(start), first, value);
    std::fill_n(ring.begin(), static_cast<size_t>(n) - first, value);
}

void MasterLimiter::FromRing(const std::array<float, kRing>& ring, int64_t at, float* to, int n) {
    const auto start = static_cast<size_t>(at & (kRing - 1));
    const size_t first = std::min(static_cast<size_t>(n), kRing - start);
    const auto begin = ring.begin() + static_cast<std::ptrdiff_t>(start);
    std::copy(begin, begin + static_cast<std::ptrdiff_t>(first), to);
    std::copy(ring.begin(), ring.begin() + (n - static_cast<std::ptrdiff_t>(first)), to + first);
}

float MasterLimiter::Next(float in) {
    constexpr int64_t mask = kRing - 1;
    const float x = std::isfinite(in) ? in : 0.0f;
    const int64_t k = written_++;
    input_[static_cast<size_t>(k & mask)] = x;
    if (std::abs(x) >= quiet_) lastLoud_ = k;

    // Sample m and the stretch up to the next one are known now: their highest point.
    // Most of a mix is far under the knee: then no point between reaches it either.
    const int64_t m = k - kHalfTaps;
    float target = 1.0f;
    if (lastLoud_ >= m - (kHalfTaps - 1)) {
        float peak = std::abs(At(m));
        for (const auto& taps : taps_) {
            float between = 0.0f;
            for (int t = 0; t < 2 * kHalfTaps; ++t)
                between += taps[static_cast<size_t>(t)] * At(m - (kHalfTaps - 1) + t);
            peak = std::max(peak, std::abs(between));
        }
        target = GainForPeak(peak);
    }
    // At rest (nothing pressed in the window, the gain back at 1) a target of 1 changes
    // nothing but the queue's one entry: the sample goes out as it came in.
    if (target == 1.0f && pressed_ == 0 && gain_ == 1.0 && minCount_ == 1 &&
        minGain_[static_cast<size_t>(minFront_)] == 1.0f) {
        minIndex_[static_cast<size_t>(minFront_)] = m;
        held_[static_cast<size_t>(m & mask)] = 1.0f;
        heldSum_ = window_;
        return At(m - window_);
    }

    // The smallest target over the look-ahead: the sample going out now is in every
    // window the mean below takes, so the gain it gets is at most its own target.
    while (minCount_ > 0) {
        const auto back = static_cast<size_t>((minFront_ + minCount_ - 1) & mask);
        if (minGain_[back] < target) break;
        --minCount_;
    }
    const auto slot = static_cast<size_t>((minFront_ + minCount_) & mask);
    minIndex_[slot] = m;
    minGain_[slot] = target;
    ++minCount_;
    while (minIndex_[static_cast<size_t>(minFront_)] < m - window_) {
        minFront_ = static_cast<int>((minFront_ + 1) & mask);
        --minCount_;
    }
    const float hold = minGain_[static_cast<size_t>(minFront_)];

    // Its mean over the window ramps the gain down smoothly, ahead of the peak.
    float& leaving = held_[static_cast<size_t>((m - window_) & mask)];
    heldSum_ += static_cast<double>(hold) - static_cast<double>(leaving);
    pressed_ += (hold < 1.0f ? 1 : 0) - (leaving < 1.0f ? 1 : 0);
    held_[static_cast<size_t>(m & mask)] = hold;
    double ramp = 1.0;
    if (pressed_ > 0)
        ramp = std::min(heldSum_ / window_, 1.0);
    else
        heldSum_ = window_;  // no rounding carried over from one loud passage to the next

    // Down with the ramp at once; back up slowly. The last ten-thousandth (under -80 dB) is
    // let go at once, so that a quiet signal passes bit for bit again.
    gain_ = ramp <= gain_ ? ramp : gain_ + (ramp - gain_) * release_;
    if (gain_ > 1.0 - 1e-4) gain_ = 1.0;
    const float out = At(m - window_);
    return gain_ == 1.0 ? out : static_cast<float>(static_cast<double>(out) * gain_);
}
