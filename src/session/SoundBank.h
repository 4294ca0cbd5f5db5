// The game's sound clips, synthesised from the content's sound entries on a background thread
// while the game starts (effects first, then the music, so the first launch already has its
// sound), and handed out by name. A clip is published only once it is complete and is never
// written again, so the audio thread can never read a buffer still being made. Until a clip is
// ready its name hands out a short silent stand-in; a source bound to the name gets the real
// clip when it arrives, and if it was playing the stand-in (a music track asked for at start-up)
// it starts the real one from the beginning.
#pragma once

#include <atomic>
#include <condition_variable>
#include <cstddef>
#include <map>
#include <memory>
#include <mutex>
#include <string>
#include <string_view>
#include <thread>
#include <vector>

#include "content/SoundEntry.h"
#include "platform/audio/AudioClip.h"
#include "platform/core/ObjectId.h"
#include "ui/Sounds.h"

class AudioSource;

class SoundBank : public ClipLibrary {
  public:
    /// Samples in the silent stand-in.
    static constexpr size_t kStandInSamples = 2048;
    /// The mixer's master gain the clips' levels are set for. Each clip's level is its peak as
    /// it leaves the clip; the gain lifts the mix to about -14 LUFS, the effects about 1 dB over
    /// the music, and the limiter's curve presses the loudest peaks under -1.5 dBTP.
    static constexpr float kMasterGain = 1.7f;

    /// The entries of every sound, in authored order; nothing is made before Start. An entry
    /// whose name an earlier entry has is never played, so it is not made.
    SoundBank(std::vector<SoundEntry> entries, int sampleRate);
    /// Stops the worker after the clip it is making and waits for it.
    ~SoundBank();
    SoundBank(const SoundBank&) = delete;
    SoundBank& operator=(const SoundBank&) = delete;

    /// The bank of this session, or nullptr (tests and tools that make their clips themselves).
    static SoundBank* Current();
    static void SetCurrent(SoundBank* bank);

    /// Starts making every clip on a background thread. Harmless twice.
    void Start();
    /// Makes every clip now, on this thread (tools and tests that want them at once).
    void MakeAllNow();
    /// Makes the next clip not yet made, on this thread; false when every clip is ready. For
    /// builds without threads (the browser), whose loop makes one between frames. Not while
    /// the worker runs.
    bool MakeNext();

    /// The finished clip of `name`, or the silent stand-in until it is ready; nullptr for a
    /// name no entry has. Any thread.
    std::shared_ptr<const AudioClip> Clip(std::string_view name) const;
    bool IsReady(std::string_view name) const;
    bool Has(std::string_view name) const { return Find(name) != nullptr; }
    /// Clips finished so far, and how many there are in all. Any thread, lock-free.
    int readyCount() const { return ready_.load(std::memory_order_acquire); }
    int size() const { return static_cast<int>(slots_.size()); }
    bool allReady() const { return readyCount() == size(); }
    /// Waits up to `seconds` for every clip; true when all are ready.
    bool WaitAll(double seconds);
    /// The names in the order they are made: effects in authored order, then the music.
    std::vector<std::string> MakingOrder() const;

    /// Main thread. Gives `source` the clip of `name` now (the stand-in when it is not ready),
    /// and the finished clip at the first Deliver after it is ready. Unknown names are ignored.
    void Bind(AudioSource& source, std::string_view name) override;
    /// Main thread, once a frame (the game loop calls it before the frame): hands finished
    /// clips to the sources bound to them; a source playing its stand-in then starts the real
    /// clip from the beginning. Cheap when nothing new is ready.
    void Deliver();
    /// Sources still waiting for their clip.
    size_t waiting() const { return bound_.size(); }

  private:
    struct Slot {
        std::string name;
        const SoundEntry* entry = nullptr;
        // Written once by the maker before `ready` is set; read only after `ready` is seen.
        std::shared_ptr<const AudioClip> clip;
        std::atomic<bool> ready{false};
    };
    struct Binding {
        Ref<AudioSource> source;
        Slot* slot;
    };

    const Slot* Find(std::string_view name) const;
    void Make(Slot& slot);
    void Run();

    const std::vector<SoundEntry> entries_;
    const int sampleRate_;
    std::vector<std::unique_ptr<Slot>> slots_;  // in making order
    std::map<std::string, Slot*, std::less<>> byName_;
    std::shared_ptr<const AudioClip> standIn_;
    std::atomic<int> ready_{0};
    std::atomic<bool> stop_{false};
    std::thread worker_;
    std::mutex doneMutex_;
    std::condition_variable done_;
    std::vector<Binding> bound_;
    int delivered_ = 0;  // readyCount() at the last Deliver that found nothing waiting
};
