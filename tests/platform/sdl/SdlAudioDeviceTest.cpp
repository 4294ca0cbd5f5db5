#include <SDL.h>
#include <gtest/gtest.h>

#include <atomic>
#include <chrono>
#include <memory>
#include <string>
#include <thread>
#include <vector>

#include "platform/audio/AudioSource.h"
#include "platform/sdl/SdlAudioDevice.h"
#include "support/BrowserBuild.h"
#include "support/ScopedEnv.h"
#include "support/TestEngine.h"

namespace {

// Waits, for at most five seconds, until `mixer` has rendered `frames`.
bool Reaches(const Mixer& mixer, uint64_t frames) {
    const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(5);
    while (mixer.renderedFrames() < frames && std::chrono::steady_clock::now() < deadline)
        std::this_thread::sleep_for(std::chrono::milliseconds(5));
    return mixer.renderedFrames() >= frames;
}

// A capture device of the same driver, counting what it records. The driver runs output and
// capture at the same pace, so what it has recorded is the driver's own clock: by the time it
// has recorded some buffers, an output device that should be quiet but is not would have
// pulled as many, however slowly a loaded machine runs either thread. (The dummy driver opens
// one output device at a time, so the witness cannot be a second one.)
class Witness {
  public:
    Witness() {
        if (SDL_InitSubSystem(SDL_INIT_AUDIO) != 0) return;
        subsystem_ = true;
        SDL_AudioSpec want{};
        want.freq = 44100;
        want.format = AUDIO_F32SYS;
        want.channels = 1;
        want.samples = static_cast<Uint16>(SdlAudioDevice::kBufferFrames);
        want.callback = [](void* user, Uint8*, int length) {
            static_cast<std::atomic<uint64_t>*>(user)->fetch_add(static_cast<uint64_t>(length) /
                                                                 sizeof(float));
        };
        want.userdata = &recorded_;
        SDL_AudioSpec have{};
        device_ = SDL_OpenAudioDevice(nullptr, 1, &want, &have, 0);
        if (device_ != 0) SDL_PauseAudioDevice(device_, 0);
    }
    ~Witness() {
        if (device_ != 0) SDL_CloseAudioDevice(device_);
        if (subsystem_) SDL_QuitSubSystem(SDL_INIT_AUDIO);
    }
    Witness(const Witness&) = delete;
    Witness& operator=(const Witness&) = delete;

    bool opened() const { return device_ != 0; }
    /// Waits, for at most five seconds, until this device has recorded `frames` more.
    bool Records(uint64_t frames) {
        const uint64_t target = recorded_.load() + frames;
        const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(5);
        while (recorded_.load() < target && std::chrono::steady_clock::now() < deadline)
            std::this_thread::sleep_for(std::chrono::milliseconds(5));
        return recorded_.load() >= target;
    }

  private:
    std::atomic<uint64_t> recorded_{0};
    SDL_AudioDeviceID device_ = 0;
    bool subsystem_ = false;
};

}  // namespace

TEST(SdlAudioDevice, AudioThreadPullsTheMixer) {
    SKIP_IN_BROWSER_BUILD("has no audio thread");
    ScopedEnv driver("SDL_AUDIODRIVER", "dummy");
    Mixer mixer;
    SdlAudioDevice device;
    ASSERT_TRUE(device.Open(mixer)) << SDL_GetError();
    EXPECT_TRUE(Reaches(mixer, 4096));
    device.Close();
    const uint64_t after = mixer.renderedFrames();
    Witness witness;
    ASSERT_TRUE(witness.opened()) << SDL_GetError();
    ASSERT_TRUE(witness.Records(4096));
    EXPECT_EQ(mixer.renderedFrames(), after) << "closed means the mixer is no longer touched";
}

TEST(SdlAudioDevice, WithoutADeviceTheGameRunsSilentAndSaysSoOnce) {
    ScopedEnv driver("SDL_AUDIODRIVER", "no-such-driver");
    TestEngine t;  // for its log
    Mixer mixer;
    SdlAudioDevice device;
    EXPECT_FALSE(device.Open(mixer));
    EXPECT_FALSE(device.Open(mixer));
    EXPECT_EQ(t.log().Count("Audio: no audio device"), 1);
    EXPECT_TRUE(t.log().Contains("the game runs silent"));
}

TEST(SdlAudioDevice, EngineFallsBackToSilenceAndSoundsStillEnd) {
    ScopedEnv driver("SDL_AUDIODRIVER", "no-such-driver");
    EngineConfig config;
    config.audioDevice = std::make_unique<SdlAudioDevice>();
    Engine engine(std::move(config));
    EXPECT_EQ(engine.log().Count("Audio: no audio device"), 1);
    engine.scenes().Register(0, [](Scene&) {});
    engine.LoadFirstScene(0);
    auto clip = std::make_shared<AudioClip>("blip", 44100, std::vector<float>(4410, 0.5f));
    auto& source =
        engine.scene().CreateObject("s").AddComponent<AudioSource>(AudioSourceDef{.clip = clip});
    source.Play();
    for (int i = 0; i < 7; ++i) engine.RunFrame(1.0f / 60.0f);
    EXPECT_FALSE(source.isPlaying());
}

TEST(SdlAudioDevice, TheEngineKeepsWhyItRunsSilentForTheApp) {
    {
        ScopedEnv driver("SDL_AUDIODRIVER", "no-such-driver");
        EngineConfig config;
        config.audioDevice = std::make_unique<SdlAudioDevice>();
        Engine engine(std::move(config));
        ASSERT_FALSE(engine.audioStatus());
        EXPECT_EQ(engine.audioStatus().error().rfind("no audio device (", 0), 0u)
            << engine.audioStatus().error();
        EXPECT_EQ(engine.log().Count("Audio: " + engine.audioStatus().error()), 1);
    }
    Engine quiet;  // the null device always opens
    EXPECT_TRUE(quiet.audioStatus());
}

TEST(SdlAudioDevice, PausedItStopsPullingTheMixerUntilResumed) {
    SKIP_IN_BROWSER_BUILD("has no audio thread");
    ScopedEnv driver("SDL_AUDIODRIVER", "dummy");
    Mixer mixer;
    SdlAudioDevice device;
    ASSERT_TRUE(device.Open(mixer)) << SDL_GetError();
    Witness witness;
    ASSERT_TRUE(witness.opened()) << SDL_GetError();
    ASSERT_TRUE(Reaches(mixer, 2048));
    device.SetPaused(true);
    // A callback already under way may finish within its buffer.
    ASSERT_TRUE(witness.Records(2 * SdlAudioDevice::kBufferFrames));
    const uint64_t paused = mixer.renderedFrames();
    ASSERT_TRUE(witness.Records(4096));
    EXPECT_EQ(mixer.renderedFrames(), paused);
    device.SetPaused(false);
    EXPECT_TRUE(Reaches(mixer, paused + 2048));
}
