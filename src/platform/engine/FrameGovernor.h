// Holds the frame rate on a device whose graphics cannot draw every pixel it has: judges the
// frames in windows of at most a second and, when a window runs below the
// target rate, draws less: first the glow's cheapest form, then the canvas at a lower
// density (canvas pixels per screen point), down to a floor that keeps text sharp. A level
// that held comfortably for a while is left for the one above it, and a level that failed twice
// is not tried again, so the choice settles instead of swinging. Counts real time.
#pragma once

#include <array>
#include <cstddef>

class FrameGovernor {
  public:
    /// The least density it draws at: text rasterised at fewer canvas pixels per point blurs.
    static constexpr float kFloorDensity = 1.5f;
    /// Frames a second a window must reach.
    static constexpr double kTargetRate = 50.0;
    /// A window of frames that ran at least this rate counts as comfortable.
    static constexpr double kComfortRate = 57.0;
    static constexpr int kWindowFrames = 45;
    /// A window also ends after this long, so a slow device finds its level in seconds; it
    /// needs kMinWindowFrames to be judged at all.
    static constexpr double kWindowSeconds = 1.0;
    static constexpr int kMinWindowFrames = 8;
    /// Comfortable windows in a row before the level above is tried again.
    static constexpr int kWindowsBeforeRaise = 8;
    /// Times a level may fail before it is no longer tried.
    static constexpr int kFailuresAllowed = 2;
    /// A gap this long (a stall while loading, a page brought back) is no frame of the game's;
    /// anything shorter is, however slow the device.
    static constexpr double kGapSeconds = 1.0;
    /// Frames after a change that are not judged: the canvas is resized and its textures made
    /// again at the new size.
    static constexpr int kSettleFrames = 10;

    struct Level {
        float density = 1.0f;
        bool cheapGlow = false;
    };

    /// `deviceDensity`: the screen's own pixels per point (window.devicePixelRatio).
    explicit FrameGovernor(float deviceDensity);

    /// One frame shown `seconds` after the one before. True when the level changed: the
    /// caller then draws at density() with cheapGlow().
    bool Frame(double seconds);
    /// Forgets the window in progress (the game paused, or did work that is not drawing).
    void Restart();

    float density() const { return levels_[level_].density; }
    bool cheapGlow() const { return levels_[level_].cheapGlow; }
    /// 0 at the device's full density and glow, counting up as it draws less.
    size_t level() const { return level_; }
    size_t levelCount() const { return count_; }

  private:
    void Change(size_t level);

    static constexpr size_t kMaxLevels = 8;
    std::array<Level, kMaxLevels> levels_{};
    std::array<int, kMaxLevels> failures_{};
    size_t count_ = 0;
    size_t level_ = 0;
    int frames_ = 0;
    double seconds_ = 0.0;
    int settle_ = kSettleFrames;
    int comfortable_ = 0;
};
