// Listening to what the game plays: every sound a steady tone, and whether a named one is
// playing on the audio manager now.
#pragma once

#include <gtest/gtest.h>

#include <string_view>

#include "support/ToneLibrary.h"
#include "ui/AudioManager.h"

namespace sound_probe {

/// One tone library for the whole test process: give it to a session as its clips.
inline ToneLibrary& Tones() {
    static ToneLibrary tones;
    return tones;
}

/// True while the sound `name` plays; a name the game has no sound for fails the test.
inline bool Playing(std::string_view name) {
    for (Sounds& s : AudioManager::instance->sounds)
        if (s.name == name) return s.sorce->isPlaying();
    ADD_FAILURE() << "no sound " << name;
    return false;
}

}  // namespace sound_probe
