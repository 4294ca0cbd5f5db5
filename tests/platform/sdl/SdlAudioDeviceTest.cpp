/*
 * Runs the SDL audio device with SDL's dummy driver and with a driver name that does not exist.
 * With the dummy driver an audio thread pulls frames from the Mixer, and the tests watch its frame
 * counter to see whether the thread is running, closed or paused. With the missing driver, opening
 * fails and the engine has to go on in silence, keep the reason and still let sounds finish.
 */
#include <SDL.h>
#include <gtest/gtest.h>

#include <chrono>
#include <cstdlib>
#include <memory>
#include <string>
#include <thread>
#include <vector>

#include "platform/audio/AudioSource.h"
#include "platform/sdl/SdlAudioDevice.h"
#include "support/BrowserBuild.h"
#include "support/TestEngine.h"

namespace {

// Chooses SDL's audio driver for one test and puts the previous choice back.
class AudioDriver {
  public:
    // SDL reads the variable when its audio starts, so this object must be made before the device
    // is opened. The old value is copied into a string because setenv may invalidate the pointer
    // that getenv returned.
    explicit AudioDriver(const char* name) {
        if (const char* old = std::getenv("SDL_AUDIODRIVER")) old_ = old;
        setenv("SDL_AUDIODRIVER", name, 1);
    }
    ~AudioDriver() {
        if (old_.empty())
            unsetenv("SDL_AUDIODRIVER");
        else
            setenv("SDL_AUDIODRIVER", old_.c_str(), 1);
    }

  private:
    std::string old_;
};

}  // namespace

TEST(SdlAudioDevice, AudioThreadPullsTheMixer) {
    SKIP_IN_BROWSER_BUILD("has no audio thread");
    AudioDriver driver("dummy");
    Mixer mixer;
    SdlAudioDevice device;
    ASSERT_TRUE(device.Open(mixer)) << SDL_GetError();
    const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(5);
    // The frames come from another thread at its own pace, so the count is polled. The deadline
    // turns a thread that never runs into a failed check instead of a hang.
    while (mixer.renderedFrames() < 4096 && std::chrono::steady_clock::now() < deadline)
        std::this_thread::sleep_for(std::chrono::milliseconds(5));
    EXPECT_GE(mixer.renderedFrames(), 4096u);
    device.Close();
    // Read after Close, so one more callback in the next 50 ms would show as a difference.
    const uint64_t after = mixer.renderedFrames();
    std::this_thread::sleep_for(std::chrono::milliseconds(50));
    EXPECT_EQ(mixer.renderedFrames(), after) << "closed means the mixer is no longer touched";
}

TEST(SdlAudioDevice, WithoutADeviceTheGameRunsSilentAndSaysSoOnce) {
    AudioDriver driver("no-such-driver");
    TestEngine t;  // for its log
    Mixer mixer;
    SdlAudioDevice device;
    EXPECT_FALSE(device.Open(mixer));
    // The second attempt fails like the first but must not add a second log line.
    EXPECT_FALSE(device.Open(mixer));
    EXPECT_EQ(t.log().Count("Audio: no audio device"), 1);
    EXPECT_TRUE(t.log().Contains("the game runs silent"));
}

TEST(SdlAudioDevice, EngineFallsBackToSilenceAndSoundsStillEnd) {
    AudioDriver driver("no-such-driver");
    EngineConfig config;
    config.audioDevice = std::make_unique<SdlAudioDevice>();
    Engine engine(std::move(config));
    EXPECT_EQ(engine.log().Count("Audio: no audio device"), 1);
    engine.scenes().Register(0, [](Scene&) {});
    engine.LoadFirstScene(0);
    // 4410 samples at 44100 Hz last 0.1 s. Seven frames of 1/60 s make about 0.117 s, so the clip
    // must have ended, although no device pulls the sound.
    auto clip = std::make_shared<AudioClip>("blip", 44100, std::vector<float>(4410, 0.5f));
    auto& source =
        engine.scene().CreateObject("s").AddComponent<AudioSource>(AudioSourceDef{.clip = clip});
    source.Play();
    for (int i = 0; i < 7; ++i) engine.RunFrame(1.0f / 60.0f);
    EXPECT_FALSE(source.isPlaying());
}

TEST(SdlAudioDevice, TheEngineKeepsWhyItRunsSilentForTheApp) {
    {
        AudioDriver driver("no-such-driver");
        EngineConfig config;
        config.audioDevice = std::make_unique<SdlAudioDevice>();
        Engine engine(std::move(config));
        ASSERT_FALSE(engine.audioStatus());
        // rfind with position 0 matches at the very start or not at all, which makes it a prefix
        // test. What follows the bracket is left open.
        EXPECT_EQ(engine.audioStatus().error().rfind("no audio device (", 0), 0u)
            << engine.audioStatus().error();
        EXPECT_EQ(engine.log().Count("Audio: " + engine.audioStatus().error()), 1);
    }
    Engine quiet;  // the null device always opens
    EXPECT_TRUE(quiet.audioStatus());
}

TEST(SdlAudioDevice, PausedItStopsPullingTheMixerUntilResumed) {
    SKIP_IN_BROWSER_BUILD("has no audio thread");
    AudioDriver driver("dummy");
    Mixer mixer;
    SdlAudioDevice device;
    ASSERT_TRUE(device.Open(mixer)) << SDL_GetError();
    // Also returns when five seconds are up, so a caller must check the count afterwards.
    auto waitFor = [&](uint64_t frames) {
        const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(5);
        while (mixer.renderedFrames() < frames && std::chrono::steady_clock::now() < deadline)
            std::this_thread::sleep_for(std::chrono::milliseconds(5));
    };
    waitFor(2048);
    device.SetPaused(true);
    // A callback already under way may finish.
    std::this_thread::sleep_for(std::chrono::milliseconds(40));
    const uint64_t paused = mixer.renderedFrames();
    std::this_thread::sleep_for(std::chrono::milliseconds(80));
    EXPECT_EQ(mixer.renderedFrames(), paused);
    device.SetPaused(false);
    // Counted from the value read during the pause, so frames rendered before it cannot satisfy
    // the check.
    waitFor(paused + 2048);
    EXPECT_GE(mixer.renderedFrames(), paused + 2048);
}
