// A device that can rumble (a phone's vibration motor, a game pad). The SDL backend is in
// platform/sdl/; without one, vibrations are shown on screen.
#pragma once

class Haptics {
  public:
    virtual ~Haptics() = default;
    /// Rumbles at `strength` (0 to 1) for `milliseconds`. False when the device refused.
    virtual bool Rumble(float strength, int milliseconds) = 0;
};
