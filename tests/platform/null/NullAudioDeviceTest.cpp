/*
 * Checks how much sound a headless audio device draws from a mixer for the time it is given.
 * Pumped seconds become sample frames at the mixer's rate, so clip lengths and pump times compare
 * exactly. A device pulls only once opened on a mixer, and capture is switched on before the pump
 * that is read.
 */
#include <gtest/gtest.h>

#include <memory>
#include <vector>

#include "platform/audio/AudioSource.h"
#include "platform/null/NullAudioDevice.h"
#include "support/TestEngine.h"

TEST(NullAudioDevice, PullsTheMixerAtItsSampleRate) {
    Mixer mixer(44100);
    NullAudioDevice device;
    device.Pump(1.0f);
    EXPECT_EQ(mixer.renderedFrames(), 0u) << "nothing before Open";
    device.Open(mixer);
    device.Pump(1.0f / 60.0f);
    EXPECT_EQ(mixer.renderedFrames(), 735u);
    // Fractions carry over: 100 frames of 1/61 s come to 100 × 44100 / 61 samples, rounded down.
    for (int i = 0; i < 100; ++i) device.Pump(1.0f / 61.0f);
    // One pump is worth 722.95 samples; dropping the fraction each time would give 72200 instead
    // of 72295.
    EXPECT_EQ(mixer.renderedFrames(), 735u + 4410000u / 61u);
    device.Pump(-1.0f);
    device.Pump(NAN);
    EXPECT_EQ(mixer.renderedFrames(), 735u + 4410000u / 61u);
}

TEST(NullAudioDevice, HeadlessSoundsEndInRealTimeAlsoInSlowMotion) {
    TestEngine t;
    t.Load([](Scene&) {});
    t.time().SetTimeScale(0.05f);
    auto clip = std::make_shared<AudioClip>("half", 44100, std::vector<float>(22050, 0.5f));
    auto& source =
        t.scene().CreateObject("sound").AddComponent<AudioSource>(AudioSourceDef{.clip = clip});
    source.Play();
    // 22050 samples at 44100 last half a second, 30 frames: playing after 29, over after 31,
    // though game time runs at a twentieth.
    t.Step(29);
    EXPECT_TRUE(source.isPlaying());
    t.Step(2);
    EXPECT_FALSE(source.isPlaying());
}

TEST(NullAudioDevice, CapturesWhatItPumpedForTests) {
    TestEngine t;
    t.Load([](Scene&) {});
    auto clip = std::make_shared<AudioClip>("blip", 44100, std::vector<float>(300, 0.5f));
    t.scene().CreateObject("sound").AddComponent<AudioSource>(AudioSourceDef{.clip = clip}).Play();
    NullAudioDevice device;
    device.Open(t.engine().mixer());
    device.SetCapture(true);
    device.Pump(0.01f);
    const std::vector<float>& heard = device.captured();
    ASSERT_EQ(heard.size(), 441u);
    // What the master bus plays, as late as its limiter makes it.
    const auto late = static_cast<size_t>(t.engine().mixer().limiter().latency());
    // The clip's 300 samples fill late to late + 299, then silence; late must stay below 141 to
    // fit the 441 captured.
    EXPECT_EQ(heard[late], 0.5f);
    EXPECT_EQ(heard[late + 299], 0.5f);
    EXPECT_EQ(heard[late + 300], 0.0f);
}
