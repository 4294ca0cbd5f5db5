// Adds the glow layer to the frame on the CPU, for renderers that draw in memory: the layer
// (drawn at a fraction of the frame's size) is stretched bilinearly and added with saturation,
// only where it holds light. The stretch follows the software renderer's own fixed-point
// filter, so the frame looks as it does when that renderer adds the layer itself.
#pragma once

#include <cstdint>
#include <vector>

/// 32-bit pixels with a row pitch in bytes.
struct PixelRows {
    uint8_t* pixels = nullptr;
    int width = 0;
    int height = 0;
    int pitch = 0;
};

class GlowCompositor {
  public:
    /// Adds `layer` stretched to the whole of `frame`, byte by byte with saturation, leaving
    /// out the bytes `keep` masks (a pixel's alpha or unused byte). Both hold 32-bit pixels
    /// of the same layout. Returns the frame rows it touched. Allocates only when the sizes
    /// change.
    /// `layer` is scratch: its kept bytes are cleared.
    int Add(const PixelRows& layer, const PixelRows& frame, uint32_t keep);

  private:
    struct Tap {
        int index;  // the first of the two source texels
        int frac;   // weight of the second, 0 to kOne
    };
    static constexpr int kPrecision = 7;
    static constexpr int kOne = 1 << kPrecision;
    // The weights of the second texel for the four frame columns on a pair, a layer a
    // quarter of the frame's width.
    static constexpr int kQuarterFracs[4] = {16, 48, 80, 112};
    static void Taps(int from, int to, std::vector<Tap>& taps);
    void Prepare(const PixelRows& layer, const PixelRows& frame);
    /// Adds frame columns [from, to) of one row from the row's vertical blend.
    void AddColumns(uint8_t* out, int from, int to) const;
    /// The same for the four columns on each pair of texels [pairFrom, pairTo).
    void AddQuarters(uint8_t* out, int pairFrom, int pairTo) const;

    int layerW_ = 0, layerH_ = 0, frameW_ = 0, frameH_ = 0;
    bool quarter_ = false;
    std::vector<Tap> columns_;
    std::vector<Tap> rows_;
    // Per layer row: the first and one past the last texel with light, after the mask.
    std::vector<int> litFrom_;
    std::vector<int> litTo_;
    // One frame row's vertical blend, four channels a texel.
    std::vector<uint16_t> blended_;
};
