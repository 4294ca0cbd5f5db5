#include "ui/AudioManager.h"

#include <algorithm>

#include "platform/scene/Scene.h"

Ref<AudioManager> AudioManager::instance;

AudioManager::AudioManager(std::vector<Sounds> entries, ClipLibrary* library)
    : sounds(std::move(entries)), library_(library) {}

void AudioManager::Awake() {
    if (instance && instance.get() != this) {
        scene().Destroy(gameObject());
        return;
    }
    instance = this;
    scene().DontDestroyOnLoad(gameObject());
    playWhenReady_.assign(sounds.size(), false);
    for (size_t i = 0; i < sounds.size(); ++i) {
        Sounds& s = sounds[i];
        s.sorce = &gameObject().AddComponent<AudioSource>(
            AudioSourceDef{.clip = s.clip, .volume = s.Volume, .pitch = s.pitch, .loop = s.loop});
        if (!s.clip) waiting_.push_back(i);
    }
}

void AudioManager::Update() {
    if (waiting_.empty() || !library_) return;
    // A handful of entries, and only until the background work is done.
    for (size_t k = 0; k < waiting_.size();) {
        Sounds& s = sounds[waiting_[k]];
        s.clip = library_->Clip(s.name);
        if (!s.clip) {
            ++k;
            continue;
        }
        if (AudioSource* source = s.sorce.get()) {
            source->SetClip(s.clip);
            // A track asked for before its clip existed starts now, from the beginning.
            if (playWhenReady_[waiting_[k]]) source->Play();
        }
        waiting_.erase(waiting_.begin() + static_cast<std::ptrdiff_t>(k));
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
    if (!s->clip) playWhenReady_[static_cast<size_t>(s - sounds.data())] = true;
    if (AudioSource* source = s->sorce.get()) source->Play();
}

void AudioManager::stop(std::string_view name) {
    Sounds* s = Find(name);
    if (!s) return;
    if (!s->clip) playWhenReady_[static_cast<size_t>(s - sounds.data())] = false;
    if (AudioSource* source = s->sorce.get()) source->Stop();
}

void AudioManager::VolumeControl(float value) {
    for (Sounds& s : sounds)
        if (AudioSource* source = s.sorce.get()) source->SetVolume(value);
}
