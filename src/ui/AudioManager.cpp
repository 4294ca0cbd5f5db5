#include "ui/AudioManager.h"

#include "platform/scene/SurvivorSingleton.h"

Ref<AudioManager> AudioManager::instance;

namespace {
// A loop is a bed of music: stopped (a reload stops it and starts a new track a frame later),
// it fades long enough for the two to cross rather than cut. Its start is the middle of its
// own sound (its end rings on into it), so it fades in too rather than step out of silence.
constexpr float kLoopFadeOut = 0.35f;
}  // namespace

AudioManager::AudioManager(std::vector<Sounds> entries, ClipLibrary* library)
    : sounds(std::move(entries)), library_(library) {}

void AudioManager::Awake() {
    if (!SurvivorSingleton::Claim(instance, *this)) return;
    for (Sounds& s : sounds) {
        auto& source = gameObject().AddComponent<AudioSource>(
            AudioSourceDef{.clip = s.clip,
                           .volume = s.Volume,
                           .pitch = s.pitch,
                           .loop = s.loop,
                           .fadeOut = s.loop ? kLoopFadeOut : Mixer::kDefaultFadeOut,
                           .fadeIn = s.loop});
        s.sorce = &source;
        if (!s.clip && library_) library_->Bind(source, s.name);
    }
}

Sounds* AudioManager::Find(std::string_view name) {
    for (Sounds& s : sounds)
        if (s.name == name) return &s;
    return nullptr;
}

void AudioManager::Play(std::string_view name) { Play(name, 1.0f); }

void AudioManager::Play(std::string_view name, float factor) {
    Sounds* s = Find(name);
    if (!s) return;
    if (AudioSource* source = s->sorce.get()) {
        source->SetPitch(s->pitch * factor);
        source->Play();
    }
}

void AudioManager::stop(std::string_view name) {
    Sounds* s = Find(name);
    if (!s) return;
    if (AudioSource* source = s->sorce.get()) source->Stop();
}

void AudioManager::VolumeControl(float value) {
    for (Sounds& s : sounds)
        if (AudioSource* source = s.sorce.get()) source->SetVolume(value);
}
