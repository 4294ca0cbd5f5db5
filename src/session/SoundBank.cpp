/*
 * Renders sound entries into clips and hands them out by name while rendering may still be going
 * on. The constructor fixes the slots and their order; the worker, MakeAllNow or MakeNext then
 * fills them through Make. Each slot's atomic flag publishes its clip to other threads, while a
 * shared counter tells WaitAll and Deliver about progress. Bind and Deliver keep the list of
 * waiting sources without a lock, so both belong on the main thread.
 */
#include "session/SoundBank.h"

#include <chrono>
#include <cmath>

#include "platform/audio/AudioSource.h"
#include "platform/core/ServiceSlot.h"

namespace {
ServiceSlot<SoundBank> g_current;
}

SoundBank* SoundBank::Current() { return g_current.get(); }

void SoundBank::SetCurrent(SoundBank* bank) { g_current.Set(bank); }

SoundBank::SoundBank(std::vector<SoundEntry> entries, int sampleRate)
    : entries_(std::move(entries)),
      sampleRate_(sampleRate > 0 ? sampleRate : AudioClip::kDefaultSampleRate) {
    standIn_ = std::make_shared<const AudioClip>("(making)", sampleRate_,
                                                 std::vector<float>(kStandInSamples, 0.0f));
    // Effects first: they are short, and the first launch and hit want them; the music tracks
    // take longer and the game can start without them.
    for (int pass = 0; pass < 2; ++pass) {
        for (const SoundEntry& entry : entries_) {
            // A repeated name gets no slot, so size() counts distinct names and allReady() can be
            // reached.
            if (entry.isMusic() != (pass == 1) || byName_.count(entry.name)) continue;
            auto slot = std::make_unique<Slot>();
            slot->name = entry.name;
            // The pointer stays valid because entries_ is const and lives as long as the slots.
            slot->entry = &entry;
            byName_.emplace(entry.name, slot.get());
            slots_.push_back(std::move(slot));
        }
    }
}

SoundBank::~SoundBank() {
    stop_.store(true);
    if (worker_.joinable()) worker_.join();
    g_current.Release(this);
}

void SoundBank::Start() {
    // The thread stays joinable after its work is done, until the destructor joins it, so a second
    // Start never launches another.
    if (worker_.joinable() || allReady()) return;
    worker_ = std::thread([this] { Run(); });
}

void SoundBank::MakeAllNow() {
    if (worker_.joinable()) {
        // About 31 years, in effect no limit.
        WaitAll(1e9);
        return;
    }
    Run();
}

bool SoundBank::MakeNext() {
    if (worker_.joinable()) return false;
    for (const auto& slot : slots_) {
        if (slot->ready.load(std::memory_order_acquire)) continue;
        Make(*slot);
        return true;
    }
    return false;
}

void SoundBank::Run() {
    for (const auto& slot : slots_) {
        if (stop_.load()) return;
        // Clips already made by MakeNext before Start are skipped, so none is rendered or counted
        // twice.
        if (!slot->ready.load(std::memory_order_acquire)) Make(*slot);
    }
}

void SoundBank::Make(Slot& slot) {
    std::vector<float> samples = slot.entry->Render(sampleRate_);
    // Cleaned here, so the clip has nothing to report from this thread.
    for (float& s : samples)
        if (!std::isfinite(s)) s = 0.0f;
    slot.clip = std::make_shared<const AudioClip>(slot.name, sampleRate_, std::move(samples));
    // Release: whoever sees `ready` sees the whole clip.
    slot.ready.store(true, std::memory_order_release);
    // Counted after the flag is set, so once allReady() is true every slot's clip can be read.
    ready_.fetch_add(1, std::memory_order_acq_rel);
    // The count changes outside the mutex. Taking the lock before notifying means a waiter that
    // has just seen the old count is already asleep and gets the wake-up; without it the last one
    // could be missed.
    std::lock_guard<std::mutex> lock(doneMutex_);
    done_.notify_all();
}

const SoundBank::Slot* SoundBank::Find(std::string_view name) const {
    const auto found = byName_.find(name);
    return found == byName_.end() ? nullptr : found->second;
}

std::shared_ptr<const AudioClip> SoundBank::Clip(std::string_view name) const {
    const Slot* slot = Find(name);
    if (!slot) return nullptr;
    if (slot->ready.load(std::memory_order_acquire)) return slot->clip;
    return standIn_;
}

bool SoundBank::IsReady(std::string_view name) const {
    const Slot* slot = Find(name);
    return slot && slot->ready.load(std::memory_order_acquire);
}

bool SoundBank::WaitAll(double seconds) {
    std::unique_lock<std::mutex> lock(doneMutex_);
    return done_.wait_for(lock, std::chrono::duration<double>(seconds),
                          [this] { return allReady(); });
}

std::vector<std::string> SoundBank::MakingOrder() const {
    std::vector<std::string> names;
    for (const auto& slot : slots_) names.push_back(slot->name);
    return names;
}

void SoundBank::Bind(AudioSource& source, std::string_view name) {
    const auto found = byName_.find(name);
    if (found == byName_.end()) return;
    Slot* slot = found->second;
    if (slot->ready.load(std::memory_order_acquire)) {
        source.SetClip(slot->clip);
        return;
    }
    source.SetClip(standIn_);
    bound_.push_back({Ref<AudioSource>(&source), slot});
}

void SoundBank::Deliver() {
    if (bound_.empty()) return;
    // Read before the scan: a clip finished during it raises the count past delivered_, so the
    // next call scans again.
    const int ready = readyCount();
    if (ready == delivered_) return;
    delivered_ = ready;
    std::erase_if(bound_, [this](Binding& b) {
        if (!b.slot->ready.load(std::memory_order_acquire)) return false;
        // A source destroyed while waiting gives null here, and its binding is simply dropped.
        AudioSource* source = b.source.get();
        // A source given another clip since it was bound keeps that one.
        if (source && source->clip() == standIn_) {
            const bool wanted = source->isPlaying();
            source->SetClip(b.slot->clip);
            if (wanted) source->Play();
        }
        return true;
    });
}
