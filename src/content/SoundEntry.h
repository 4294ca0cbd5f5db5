// A sound of the game as authored: the name it is played by, the source settings, and the
// recipe its clip is synthesised from at start-up (a one-shot or a music loop).
#pragma once

#include <string>
#include <variant>
#include <vector>

#include "platform/audio/MusicRecipe.h"
#include "platform/audio/SoundRecipe.h"

struct SoundEntry {
    std::string name;
    float Volume = 1.0f;  // 0 to 1
    float pitch = 1.0f;   // playback pitch factor
    bool loop = false;
    std::variant<SoundRecipe, MusicRecipe> recipe;

    bool isMusic() const { return std::holds_alternative<MusicRecipe>(recipe); }

    /// The clip's mono samples at `sampleRate`, within [-1, 1]; a music loop repeats without a
    /// seam. Pure: any thread may render any entry.
    std::vector<float> Render(int sampleRate) const;
};
