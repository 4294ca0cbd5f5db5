// SDL's haptic devices: the first one that can rumble. Open returns nothing on machines
// without one (most desktops), and vibration falls back to an on-screen pulse.
#pragma once

#include <memory>

#include "platform/core/Expected.h"
#include "platform/device/Haptics.h"

struct _SDL_Haptic;

class SdlHaptics : public Haptics {
  public:
    /// The first haptic device with rumble; fails with a line for the player when there is
    /// none.
    static Expected<std::unique_ptr<SdlHaptics>> Open();
    ~SdlHaptics() override;
    SdlHaptics(const SdlHaptics&) = delete;
    SdlHaptics& operator=(const SdlHaptics&) = delete;

    bool Rumble(float strength, int milliseconds) override;

  private:
    explicit SdlHaptics(_SDL_Haptic* device) : device_(device) {}
    _SDL_Haptic* device_;
};
