#include "ui/AudioManager.h"

#include "platform/scene/SurvivorSingleton.h"

Ref<AudioManager> AudioManager::instance;

AudioManager::AudioManager(std::vector<Sounds> entries, ClipLibrary* library)
    : sounds(std::move(entries)), library_(library) {}

void AudioManager::Awake() {
    if (!SurvivorSingleton::Claim(instance, *this)) return;
    for (Sounds& s : sounds) {
        auto& source = gameObject().AddComponent<AudioSource>(
            AudioSourceDef{.clip = s.clip, .volume = s.Volume, .pitch = s.pitch, .loop = s.loop});
        s.sorce = &source;
        if (!s.clip && library_) library_->Bind(source, s.name);
    }
}

Sounds* AudioManager::Find(std::string_view name) {
    for (Sounds& s : sounds)
        if (s.name == name) return &s;
    return nullptr;
}

void AudioManager::Play(std::string_view name) {
    Sounds* s = Find(name);
    if (!s) return;
    if (AudioSource* source = s->sorce.get()) source->Play();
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
