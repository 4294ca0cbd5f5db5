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

/// Where the audio manager gets the clips it was not given: asked by sound name each frame until
/// it answers, so a clip made on another thread joins its source when ready.
class ClipLibrary {
public:
    virtual ~ClipLibrary() = default;
    /// The finished clip, or nullptr while it is still being made (or when there is none).
    virtual std::shared_ptr<const AudioClip> Clip(std::string_view name) = 0;
};
