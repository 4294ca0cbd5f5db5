// Gives every sound the same steady tone, long and loud enough to be heard in the mixer's
// output, so tests can listen to what the game plays.
#pragma once

#include <memory>
#include <string_view>
#include <vector>

#include "ui/Sounds.h"

class ToneLibrary : public ClipLibrary {
  public:
    void Bind(AudioSource& source, std::string_view name) override {
        source.SetClip(std::make_shared<AudioClip>(std::string(name), AudioClip::kDefaultSampleRate,
                                                   std::vector<float>(44100 * 4, 0.5f)));
    }
};
