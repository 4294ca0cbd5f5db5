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

    /// The cut every effect gets in its upper mids (1-4 kHz), where the ear is most sensitive:
    /// centre, depth and width of the band. The effects stood some 8 dB further over the music
    /// there than they do as a whole, and read as harsh.
    static constexpr float kEffectsPresenceHz = 2200.0f;
    static constexpr float kEffectsPresenceDb = -6.0f;
    static constexpr float kEffectsPresenceQ = 0.7f;

    /// The clip's mono samples at `sampleRate`, within [-1, 1]; a music loop repeats without a
    /// seam; an effect has its upper mids cut and peaks at its recipe's level. Pure: any thread
    /// may render any entry.
    std::vector<float> Render(int sampleRate) const;
};
