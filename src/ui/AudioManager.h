// Plays the game's music and sound effects by name, one prepared source per sound. The first
// manager survives every reload; the copy a reloaded scene brings removes itself.
#pragma once

#include <string_view>
#include <vector>

#include "platform/scene/Component.h"
#include "ui/Sounds.h"

class AudioManager : public Component {
  public:
    static Ref<AudioManager> instance;

    std::vector<Sounds> sounds;

    /// `library` (not owned, may be null) fills in the clips that `sounds` lacks.
    explicit AudioManager(std::vector<Sounds> entries = {}, ClipLibrary* library = nullptr);

    void Awake() override;

    /// Starts the first sound of that name from its beginning, at its own pitch; an unknown
    /// name plays nothing.
    void Play(std::string_view name);
    /// The same, at its own pitch times `factor` (a hit in a quick run of hits rises).
    void Play(std::string_view name, float factor);
    void stop(std::string_view name);
    /// Sets every source's volume.
    void VolumeControl(float value);

  private:
    Sounds* Find(std::string_view name);

    ClipLibrary* library_;
};
