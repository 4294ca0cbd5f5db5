// One sound of the game as authored: its name, clip and playback settings, and the source the
// audio manager made for it.
#pragma once

#include <memory>
#include <string>
#include <string_view>

#include "platform/audio/AudioClip.h"
#include "platform/audio/AudioSource.h"
#include "platform/core/ObjectId.h"

struct Sounds {
    std::string name;
    /// May arrive after start-up (the music is made in the background); see ClipLibrary.
    std::shared_ptr<const AudioClip> clip;
    float Volume = 1.0f;
    float pitch = 1.0f;
    Ref<AudioSource> sorce;
    bool loop = false;
};

/// Where the audio manager gets the clips it was not given (they are made in the background).
class ClipLibrary {
  public:
    virtual ~ClipLibrary() = default;
    /// Main thread. Gives `source` the clip of `name` now, or a silent stand-in and the real clip
    /// once it is made; a source playing the stand-in then starts the real clip from its
    /// beginning. Unknown names are ignored.
    virtual void Bind(AudioSource& source, std::string_view name) = 0;
};
