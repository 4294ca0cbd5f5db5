#include "platform/audio/AudioSource.h"

#include <algorithm>
#include <cmath>
#include <mutex>
#include <utility>

#include "platform/device/DebugLog.h"

AudioSource::AudioSource(AudioSourceDef def) : mixer_(Mixer::Current()), fadeIn_(def.fadeIn) {
    mixer_.Attach(voice_);
    SetVolume(def.volume);
    SetPitch(def.pitch);
    SetLoop(def.loop);
    SetClip(std::move(def.clip));
    const float fade = std::isnan(def.fadeOut) ? Mixer::kDefaultFadeOut : def.fadeOut;
    std::lock_guard lock(mixer_.mutex_);
    // At least one sample, so a zero fade still ends.
    voice_.fadeStep = 1.0f / std::max(1.0f, fade * static_cast<float>(mixer_.sampleRate()));
}

AudioSource::~AudioSource() {
    // The voice leaves the mixer before the clip it points into can go.
    mixer_.Detach(voice_);
}

void AudioSource::SetClip(std::shared_ptr<const AudioClip> clip) {
    std::shared_ptr<const AudioClip> old;  // released after the lock, once nothing points into it
    {
        std::lock_guard lock(mixer_.mutex_);
        // The tail reads the clip being let go: it goes with it.
        voice_.playing = false;
        voice_.tailing = false;
        voice_.position = 0.0;
        voice_.data = clip && clip->sampleCount() > 0 ? clip->samples().data() : nullptr;
        voice_.length = voice_.data ? static_cast<uint32_t>(clip->sampleCount()) : 0;
        voice_.rateRatio =
            clip ? static_cast<double>(clip->sampleRate()) / mixer_.sampleRate() : 1.0;
        voice_.step = voice_.rateRatio * static_cast<double>(pitch_);
        old = std::exchange(clip_, std::move(clip));
    }
}

void AudioSource::SetVolume(float volume) {
    if (std::isnan(volume)) {
        Debug::Log("AudioSource: refused volume nan");
        return;
    }
    volume = std::clamp(volume, 0.0f, 1.0f);
    // The settings set every source's volume every frame: unchanged values skip the lock.
    if (volume == volume_) return;
    volume_ = volume;
    std::lock_guard lock(mixer_.mutex_);
    voice_.gain = volume;
}

void AudioSource::SetPitch(float pitch) {
    if (std::isnan(pitch)) {
        Debug::Log("AudioSource: refused pitch nan");
        return;
    }
    pitch_ = std::clamp(pitch, 0.0f, kMaxPitch);
    std::lock_guard lock(mixer_.mutex_);
    voice_.step = voice_.rateRatio * static_cast<double>(pitch_);
}

void AudioSource::SetLoop(bool loop) {
    loop_ = loop;
    std::lock_guard lock(mixer_.mutex_);
    voice_.loop = loop;
}

void AudioSource::Play() {
    if (!enabled() || !gameObject().activeInHierarchy()) return;
    std::lock_guard lock(mixer_.mutex_);
    if (!voice_.data) return;
    voice_.CutShort();
    voice_.position = 0.0;
    // From silence the volume ramp carries it up, as it carries any change of volume.
    voice_.currentGain = fadeIn_ ? 0.0f : voice_.gain;
    voice_.playing = true;
}

void AudioSource::Stop() {
    std::lock_guard lock(mixer_.mutex_);
    voice_.CutShort();
}

bool AudioSource::isPlaying() const {
    std::lock_guard lock(mixer_.mutex_);
    return voice_.playing;
}
