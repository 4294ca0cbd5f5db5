// A phone's vibration motor as the browser offers it (navigator.vibrate). Browsers without it
// (desktops, iPhones), or that refuse before the player's first tap, report the refusal, and
// the vibration shows as a pulse of the view instead. Browser build only.
#pragma once

#include "platform/device/Haptics.h"

class WebHaptics : public Haptics {
  public:
    /// True when the browser has navigator.vibrate at all.
    static bool Available();

    bool Rumble(float strength, int milliseconds) override;
};
