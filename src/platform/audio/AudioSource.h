// Plays one clip at a time on the engine's mixer: volume, pitch, loop, play from the start,
// stop. Added to objects at run time (the audio manager adds one per sound).
#pragma once

#include <memory>

#include "platform/audio/AudioClip.h"
#include "platform/audio/Mixer.h"
#include "platform/scene/Component.h"

struct AudioSourceDef {
    std::shared_ptr<const AudioClip> clip{};
    float volume = 1.0f;
    float pitch = 1.0f;
    bool loop = false;
    /// Seconds a sound cut short by Stop, or by Play over itself, takes to fade out.
    float fadeOut = Mixer::kDefaultFadeOut;
    /// Play rises from silence within a few milliseconds instead of starting at its volume at
    /// once: for a clip that does not start in silence (a loop begins where its end rings on).
    bool fadeIn = false;
};

class AudioSource : public Component {
  public:
    /// Pitch factors are held in [0, kMaxPitch]; 0 holds the sound still.
    static constexpr float kMaxPitch = 16.0f;

    /// Attaches to the current mixer, which must outlive the source (the engine's does).
    explicit AudioSource(AudioSourceDef def = {});
    ~AudioSource() override;

    const std::shared_ptr<const AudioClip>& clip() const { return clip_; }
    /// A new clip stops the old one at once (the stand-in clips the sound bank swaps are
    /// silent).
    void SetClip(std::shared_ptr<const AudioClip> clip);
    float volume() const { return volume_; }
    /// Clamped to [0, 1]; changes already-playing sound within a few milliseconds.
    void SetVolume(float volume);
    float pitch() const { return pitch_; }
    /// Playback speed factor (2 is an octave up and twice as fast); clamped to [0, kMaxPitch].
    void SetPitch(float pitch);
    bool loop() const { return loop_; }
    void SetLoop(bool loop);

    /// Starts the clip from its beginning, also when it is playing (what was playing fades
    /// out under the new start), at its volume or rising to it (`fadeIn`). Nothing plays
    /// without a clip, or while the source is disabled or its object inactive.
    void Play();
    /// Fades out over the source's fade-out time; isPlaying is false at once.
    void Stop();
    /// True from Play until Stop or the end of a clip that does not loop.
    bool isPlaying() const;

    void OnDisable() override { Stop(); }

  private:
    Mixer& mixer_;
    Mixer::Voice voice_;
    std::shared_ptr<const AudioClip> clip_;
    float volume_ = 1.0f;
    float pitch_ = 1.0f;
    bool loop_ = false;
    bool fadeIn_ = false;
};
