// The size of the screen (the window's drawable area, or the headless frame) in pixels. Screen
// coordinates have their origin at the bottom left, y up.
#pragma once

class Screen {
  public:
    /// A portrait phone screen: the headless size, and the start size of a window.
    static constexpr int kDefaultWidth = 540;
    static constexpr int kDefaultHeight = 960;

    /// The engine's screen, or a default one when no engine runs.
    static Screen& Current();
    static void SetCurrent(Screen* screen);

    int width() const { return width_; }
    int height() const { return height_; }
    /// Width over height.
    float aspect() const { return static_cast<float>(width_) / static_cast<float>(height_); }
    /// Sizes that are not positive are refused with one debug-log line; the old size stays.
    void SetSize(int width, int height);

  private:
    int width_ = kDefaultWidth;
    int height_ = kDefaultHeight;
};
