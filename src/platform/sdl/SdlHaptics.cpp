/*
 * Finds and drives one rumble device. Open passes the opened device and the started haptic
 * subsystem to the object it returns, whose destructor releases both, device first; when no device
 * fits, Open shuts the subsystem down itself.
 */
#include "platform/sdl/SdlHaptics.h"

#include <SDL.h>

#include <algorithm>

namespace {

const char* const kNoHaptics = "no haptic device; vibrations show as a pulse of the view";

}  // namespace

Expected<std::unique_ptr<SdlHaptics>> SdlHaptics::Open() {
    if (SDL_InitSubSystem(SDL_INIT_HAPTIC) != 0) return Failure{kNoHaptics};
    for (int i = 0; i < SDL_NumHaptics(); ++i) {
        SDL_Haptic* device = SDL_HapticOpen(i);
        if (!device) continue;
        if (SDL_HapticRumbleSupported(device) == SDL_TRUE && SDL_HapticRumbleInit(device) == 0)
            return std::unique_ptr<SdlHaptics>(new SdlHaptics(device));
        SDL_HapticClose(device);
    }
    SDL_QuitSubSystem(SDL_INIT_HAPTIC);
    return Failure{kNoHaptics};
}

SdlHaptics::~SdlHaptics() {
    SDL_HapticClose(device_);
    SDL_QuitSubSystem(SDL_INIT_HAPTIC);
}

bool SdlHaptics::Rumble(float strength, int milliseconds) {
    // A negative int would convert to a huge unsigned length, so it becomes 0 first.
    const auto length = static_cast<Uint32>(std::max(milliseconds, 0));
    return SDL_HapticRumblePlay(device_, std::clamp(strength, 0.0f, 1.0f), length) == 0;
}
