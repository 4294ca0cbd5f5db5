#include "platform/render/GlowCompositor.h"

#include <algorithm>
#include <cstddef>
#include <cstring>

#if defined(__SSE2__)
#include <emmintrin.h>
#endif
// Twice the pixels a step where the processor has AVX2, chosen when the program runs; the
// browser's build and other processors keep the plain path. Both give the same bytes.
#if defined(__x86_64__) && defined(__GNUC__) && !defined(__EMSCRIPTEN__)
#define ORBFLING_GLOW_AVX2 1
#include <immintrin.h>
#endif

namespace {

// The fixed point of the filter: 16.16 positions, kPrecision bits of weight.
constexpr int kFixedOne = 1 << 16;

uint32_t Load(const uint8_t* p) {
    uint32_t v;
    std::memcpy(&v, p, 4);
    return v;
}

}  // namespace

void GlowCompositor::Taps(int from, int to, std::vector<Tap>& taps) {
    taps.resize(static_cast<size_t>(to));
    // The first frame pixel's centre in layer coordinates, rounded as the software renderer
    // rounds it, then back to the texel's origin.
    const int step = static_cast<int>((static_cast<int64_t>(from) << 16) / to);
    const int64_t hi = static_cast<int64_t>(step) * (kFixedOne / 2 >> 16);
    const int64_t lo = static_cast<int64_t>(step) * ((kFixedOne / 2) & 0xffff);
    int sum = static_cast<int>(hi + ((lo + 0x8000) >> 16)) - kFixedOne / 2;
    for (int i = 0; i < to; ++i, sum += step) {
        Tap& t = taps[static_cast<size_t>(i)];
        const int index = sum >> 16;
        if (from < 2) {
            t = {0, 0};
        } else if (sum < 0) {
            t = {0, 0};  // before the first texel's centre: the first texel
        } else if (index > from - 2) {
            t = {from - 2, kOne};  // past the last texel's centre: the last texel
        } else {
            t = {index, (sum >> (16 - kPrecision)) & (kOne - 1)};
        }
    }
}

void GlowCompositor::Prepare(const PixelRows& layer, const PixelRows& frame) {
    if (layer.width == layerW_ && layer.height == layerH_ && frame.width == frameW_ &&
        frame.height == frameH_)
        return;
    layerW_ = layer.width;
    layerH_ = layer.height;
    frameW_ = frame.width;
    frameH_ = frame.height;
    Taps(layerW_, frameW_, columns_);
    Taps(layerH_, frameH_, rows_);
    // A layer a quarter of the frame's width (the usual case) puts the frame's columns in
    // fours on each pair of texels with the same four weights, which the wide path uses.
    quarter_ = layerW_ >= 2 && frameW_ == 4 * layerW_;
    for (int x = 2; quarter_ && x < frameW_ - 2; ++x) {
        const Tap& t = columns_[static_cast<size_t>(x)];
        quarter_ = t.index == (x - 2) / 4 && t.frac == kQuarterFracs[(x - 2) % 4];
    }
    litFrom_.resize(static_cast<size_t>(layerH_));
    litTo_.resize(static_cast<size_t>(layerH_));
    blended_.resize(static_cast<size_t>(layerW_) * 4);
}

int GlowCompositor::Add(const PixelRows& layer, const PixelRows& frame, uint32_t keep) {
    if (layer.width <= 0 || layer.height <= 0 || frame.width <= 0 || frame.height <= 0) return 0;
    Prepare(layer, frame);
    const uint32_t light = ~keep;
    // Where each layer row holds light: most of a frame is dark, and dark adds nothing. The
    // kept bytes are cleared on the way, so they add nothing either.
    for (int y = 0; y < layerH_; ++y) {
        uint8_t* row = layer.pixels + static_cast<std::ptrdiff_t>(y) * layer.pitch;
        int from = layerW_, to = 0;
        for (int x = 0; x < layerW_; ++x) {
            const uint32_t v = Load(row + 4 * x) & light;
            std::memcpy(row + 4 * x, &v, 4);
            if (v != 0) {
                from = std::min(from, x);
                to = x + 1;
            }
        }
        litFrom_[static_cast<size_t>(y)] = from;
        litTo_[static_cast<size_t>(y)] = std::max(from, to);
    }
    int touched = 0;
    for (int y = 0; y < frameH_; ++y) {
        const Tap row = rows_[static_cast<size_t>(y)];
        const int below = std::min(row.index + 1, layerH_ - 1);
        // The texels a frame pixel reads reach one past the lit ones on either side.
        const int litFrom = std::min(litFrom_[static_cast<size_t>(row.index)],
                                     litFrom_[static_cast<size_t>(below)]);
        const int litTo =
            std::max(litTo_[static_cast<size_t>(row.index)], litTo_[static_cast<size_t>(below)]);
        if (litFrom >= litTo) continue;
        ++touched;
        const uint8_t* r0 = layer.pixels + static_cast<std::ptrdiff_t>(row.index) * layer.pitch;
        const uint8_t* r1 = layer.pixels + static_cast<std::ptrdiff_t>(below) * layer.pitch;
        const int f1 = row.frac, f0 = kOne - row.frac;
        // Vertical first, kept at full precision, over the texels that matter.
        const int texFrom = std::max(0, litFrom - 1);
        const int texTo = std::min(layerW_, litTo + 1);
        for (int t = texFrom; t < texTo; ++t)
            for (int c = 0; c < 4; ++c)
                blended_[static_cast<size_t>(4 * t + c)] =
                    static_cast<uint16_t>(r0[4 * t + c] * f0 + r1[4 * t + c] * f1);
        // The frame columns whose two texels meet the lit ones (their first at most one
        // before the lit run, at most its last).
        const auto first = std::lower_bound(columns_.begin(), columns_.end(), litFrom - 1,
                                            [](const Tap& t, int v) { return t.index < v; });
        const auto last = std::upper_bound(columns_.begin(), columns_.end(), litTo - 1,
                                           [](int v, const Tap& t) { return v < t.index; });
        uint8_t* out = frame.pixels + static_cast<std::ptrdiff_t>(y) * frame.pitch;
        auto from = static_cast<int>(first - columns_.begin());
        const auto to = static_cast<int>(last - columns_.begin());
        if (quarter_) {
            // Whole fours from the pair of texels they sit on; the edges one by one.
            const int pairFrom = std::max(0, (from - 2 + 3) / 4);
            const int pairTo = std::min(layerW_ - 1, (to - 2) / 4);
            if (pairFrom < pairTo) {
                AddColumns(out, from, 4 * pairFrom + 2);
                AddQuarters(out, pairFrom, pairTo);
                from = 4 * pairTo + 2;
            }
        }
        AddColumns(out, from, to);
    }
    return touched;
}

void GlowCompositor::AddColumns(uint8_t* out, int from, int to) const {
    const bool second = layerW_ > 1;
    for (int x = from; x < to; ++x) {
        const Tap col = columns_[static_cast<size_t>(x)];
        const uint16_t* a = &blended_[static_cast<size_t>(4 * col.index)];
        const uint16_t* b = second ? a + 4 : a;
        const int w1 = col.frac, w0 = kOne - col.frac;
        uint8_t* px = out + 4 * x;
        for (int c = 0; c < 4; ++c) {
            const int v = (a[c] * w0 + b[c] * w1) >> (2 * kPrecision);
            px[c] = static_cast<uint8_t>(std::min(255, px[c] + v));
        }
    }
}

#if defined(ORBFLING_GLOW_AVX2)
namespace {

/// Pairs [pairFrom, pairTo) two at a time; returns the first pair it left.
__attribute__((target("avx2"))) int AddQuartersAvx2(const uint16_t* blended, uint8_t* out,
                                                    int pairFrom, int pairTo, const int* fracs,
                                                    int one, int shift) {
    __m256i weights[4];
    for (int k = 0; k < 4; ++k) {
        const auto w1 = static_cast<int16_t>(fracs[k]);
        const auto w0 = static_cast<int16_t>(one - fracs[k]);
        weights[k] =
            _mm256_set_epi16(w1, w0, w1, w0, w1, w0, w1, w0, w1, w0, w1, w0, w1, w0, w1, w0);
    }
    const __m128i count = _mm_cvtsi32_si128(shift);
    int j = pairFrom;
    for (; j + 1 < pairTo; j += 2) {
        // Each 128-bit half holds one pair's two texels, as the plain path loads them.
        const __m256i ab = _mm256_inserti128_si256(
            _mm256_castsi128_si256(
                _mm_loadu_si128(reinterpret_cast<const __m128i*>(blended + 4 * j))),
            _mm_loadu_si128(reinterpret_cast<const __m128i*>(blended + 4 * (j + 1))), 1);
        const __m256i pairs = _mm256_unpacklo_epi16(ab, _mm256_srli_si256(ab, 8));
        const __m256i p0 = _mm256_srl_epi32(_mm256_madd_epi16(pairs, weights[0]), count);
        const __m256i p1 = _mm256_srl_epi32(_mm256_madd_epi16(pairs, weights[1]), count);
        const __m256i p2 = _mm256_srl_epi32(_mm256_madd_epi16(pairs, weights[2]), count);
        const __m256i p3 = _mm256_srl_epi32(_mm256_madd_epi16(pairs, weights[3]), count);
        const __m256i glow =
            _mm256_packus_epi16(_mm256_packs_epi32(p0, p1), _mm256_packs_epi32(p2, p3));
        auto* px = reinterpret_cast<__m256i*>(out + 4 * (4 * j + 2));
        _mm256_storeu_si256(px, _mm256_adds_epu8(_mm256_loadu_si256(px), glow));
    }
    return j;
}

const bool kHasAvx2 = __builtin_cpu_supports("avx2");

}  // namespace
#endif

void GlowCompositor::AddQuarters(uint8_t* out, int pairFrom, int pairTo) const {
#if defined(ORBFLING_GLOW_AVX2)
    if (kHasAvx2)
        pairFrom = AddQuartersAvx2(blended_.data(), out, pairFrom, pairTo, kQuarterFracs, kOne,
                                   2 * kPrecision);
#endif
#if defined(__SSE2__)
    // The four columns of a pair, as (first, second) weight pairs for a multiply-add.
    __m128i weights[4];
    for (int k = 0; k < 4; ++k) {
        const auto w1 = static_cast<int16_t>(kQuarterFracs[k]);
        const auto w0 = static_cast<int16_t>(kOne - kQuarterFracs[k]);
        weights[k] = _mm_set_epi16(w1, w0, w1, w0, w1, w0, w1, w0);
    }
    for (int j = pairFrom; j < pairTo; ++j) {
        // Both texels' four channels, interleaved: a0 b0 a1 b1 a2 b2 a3 b3.
        const __m128i ab = _mm_loadu_si128(
            reinterpret_cast<const __m128i*>(&blended_[static_cast<size_t>(4 * j)]));
        const __m128i pairs = _mm_unpacklo_epi16(ab, _mm_srli_si128(ab, 8));
        const __m128i p0 = _mm_srli_epi32(_mm_madd_epi16(pairs, weights[0]), 2 * kPrecision);
        const __m128i p1 = _mm_srli_epi32(_mm_madd_epi16(pairs, weights[1]), 2 * kPrecision);
        const __m128i p2 = _mm_srli_epi32(_mm_madd_epi16(pairs, weights[2]), 2 * kPrecision);
        const __m128i p3 = _mm_srli_epi32(_mm_madd_epi16(pairs, weights[3]), 2 * kPrecision);
        const __m128i glow = _mm_packus_epi16(_mm_packs_epi32(p0, p1), _mm_packs_epi32(p2, p3));
        auto* px = reinterpret_cast<__m128i*>(out + 4 * (4 * j + 2));
        _mm_storeu_si128(px, _mm_adds_epu8(_mm_loadu_si128(px), glow));
    }
#else
    AddColumns(out, 4 * pairFrom + 2, 4 * pairTo + 2);
#endif
}
