/*
 * Plays generated clips through an AudioSource into the engine's mixer and checks the samples a
 * device pulls from it. Each test builds its own Listening, adds sources to its scene and
 * alternates calls on them with Render. Sound moves on only as frames are rendered, so how many
 * frames are pulled between two calls decides where playback stands. The master bus delays its
 * output, so a sample a source produces at frame i is read at index i + Latency(), and renders are
 * lengthened by that much to flush the tail.
 */
#include <gtest/gtest.h>

#include <cmath>
#include <memory>
#include <vector>

#include "platform/audio/AudioSource.h"
#include "platform/null/NullAudioDevice.h"
#include "support/TestEngine.h"

namespace {

// A clip whose sample i is i / 400: every rendered sample tells where playback was. It stays
// under the master limiter's knee, where the mix passes bit for bit, `Latency()` samples late.
std::shared_ptr<const AudioClip> Ramp(int sampleRate = 44100) {
    // 100 samples reach at most 99 / 400 = 0.2475.
    std::vector<float> s(100);
    for (size_t i = 0; i < s.size(); ++i) s[i] = static_cast<float>(i) / 400.0f;
    return std::make_shared<AudioClip>("ramp", sampleRate, std::move(s));
}

// With a level clip each change in the output comes from gain alone, which is what the fade and
// volume tests measure.
std::shared_ptr<const AudioClip> Constant(float value, size_t length) {
    return std::make_shared<AudioClip>("dc", 44100, std::vector<float>(length, value));
}

// An engine and a device of our own on its mixer, so each test decides what is rendered.
struct Listening {
    // Members are destroyed in reverse order, so the engine has to stand before the device that
    // was opened on its mixer.
    TestEngine t;
    NullAudioDevice device;
    Listening() {
        t.Load([](Scene&) {});
        device.Open(t.engine().mixer());
    }
    AudioSource& AddSource(AudioSourceDef def) {
        return t.scene().CreateObject("sound").AddComponent<AudioSource>(def);
    }
    // Successive calls continue one stream: what a short render leaves inside the delay comes out
    // at the front of the next.
    std::vector<float> Render(int frames) {
        std::vector<float> out(static_cast<size_t>(frames));
        device.Render(out.data(), frames);
        return out;
    }
    /// How many samples late the master bus plays what the sources give it.
    int Latency() { return t.engine().mixer().limiter().latency(); }
};

}  // namespace

TEST(AudioSource, PitchAndLoopInRenderedSamples) {
    struct Case {
        const char* what;
        float pitch;
        bool loop;
        int clipRate;
        // The half-speed cases stop at 198 frames because the last of them reads position 98.5,
        // between samples 98 and 99. Two frames later the 100-sample clip is used up, so the
        // source still counts as playing.
        int frames;
        float (*expected)(int i);  // the sample at output index i
        bool playingAfter;
    };
    const Case cases[] = {
        {"own pitch plays each sample once, then stops", 1.0f, false, 44100, 150,
         [](int i) { return i < 100 ? static_cast<float>(i) / 400.0f : 0.0f; }, false},
        {"pitch 2 plays every other sample, in half the time", 2.0f, false, 44100, 80,
         [](int i) { return i < 50 ? static_cast<float>(2 * i) / 400.0f : 0.0f; }, false},
        {"pitch 0.5 plays between the samples, twice as long", 0.5f, false, 44100, 198,
         [](int i) { return static_cast<float>(i) * 0.5f / 400.0f; }, true},
        {"loop wraps to the start", 1.0f, true, 44100, 250,
         [](int i) { return static_cast<float>(i % 100) / 400.0f; }, true},
        {"loop at pitch 2 wraps twice as often", 2.0f, true, 44100, 120,
         [](int i) { return static_cast<float>((2 * i) % 100) / 400.0f; }, true},
        {"a clip at half the output rate is stretched to its own length", 1.0f, false, 22050, 198,
         [](int i) { return static_cast<float>(i) * 0.5f / 400.0f; }, true},
    };
    for (const Case& c : cases) {
        Listening l;
        AudioSource& s = l.AddSource({.clip = Ramp(c.clipRate), .pitch = c.pitch, .loop = c.loop});
        s.Play();
        std::vector<float> out = l.Render(c.frames);
        // Has to be read before the flush below, which advances the source further and can carry a
        // clip close to its end past it.
        EXPECT_EQ(s.isPlaying(), c.playingAfter) << c.what;
        const int late = l.Latency();
        const std::vector<float> rest = l.Render(late);
        out.insert(out.end(), rest.begin(), rest.end());
        for (int i = 0; i < late; ++i) ASSERT_EQ(out[static_cast<size_t>(i)], 0.0f) << c.what;
        for (int i = 0; i < c.frames; ++i) {
            // One sample of the ramp is 0.0025, far above the tolerance, so playback that is a
            // single sample early or late fails.
            ASSERT_NEAR(out[static_cast<size_t>(i + late)], c.expected(i), 1e-5f)
                << c.what << ", sample " << i;
        }
    }
}

// Starting from the level heard just before the block makes a jump on its very first sample count
// too.
float BiggestStep(float from, const std::vector<float>& samples) {
    float biggest = 0.0f;
    for (float v : samples) {
        biggest = std::max(biggest, std::abs(v - from));
        from = v;
    }
    return biggest;
}

TEST(AudioSource, PlayRestartsFromTheStartWhileTheCutSoundFadesUnderIt) {
    Listening l;
    AudioSource& s = l.AddSource({.clip = Ramp(), .loop = true});
    s.Play();
    l.Render(60);
    s.Play();  // a sound never overlaps itself for long: it starts again
    const int fade = static_cast<int>(Mixer::kDefaultFadeOut * 44100.0f);
    const auto late = static_cast<size_t>(l.Latency());
    const std::vector<float> out = l.Render(fade + 200 + l.Latency());
    // 60 samples into the ramp the old sound stands at 60 / 400 = 0.15, while the new one starts
    // at 0 and adds nothing yet.
    EXPECT_NEAR(out[late], 0.15f, 0.005f) << "the cut sound goes on from where it was, fading";
    // 100 samples is one whole loop, so both sounds are back at the same clip positions and only
    // the fade can make the difference.
    EXPECT_LT(out[late + 100], out[late]) << "and fades";
    for (int i = fade + 1; i < fade + 200; ++i)
        ASSERT_NEAR(out[late + static_cast<size_t>(i)], static_cast<float>(i % 100) / 400.0f, 1e-5f)
            << "then only the new start is heard, sample " << i;
}

TEST(AudioSource, StopFadesOutWithoutAJump) {
    struct Case {
        const char* what;
        float fadeOut;
    };
    for (const Case c : {Case{"the default fade", Mixer::kDefaultFadeOut},
                         Case{"a long fade, as the music's", 0.35f}, Case{"no fade asked", 0.0f}}) {
        Listening l;
        AudioSource& s =
            l.AddSource({.clip = Constant(0.4f, 1000), .loop = true, .fadeOut = c.fadeOut});
        s.Play();
        // Flushes the delay so the output really stands at 0.4, the level the step check below
        // starts from.
        l.Render(10 + l.Latency());  // heard by now
        s.Stop();
        EXPECT_FALSE(s.isPlaying()) << c.what << ": stopped at once for the game";
        const int fade = static_cast<int>(c.fadeOut * 44100.0f);
        const std::vector<float> out = l.Render(fade + 10 + l.Latency());
        // Without a fade the level may drop in one step, and the bound below would divide by zero.
        if (fade > 0) {
            // A straight fade from 0.4 moves 0.4 / fade per sample, and 0.41 leaves a little room
            // for rounding. For 0.35 s that is about 15435 samples, so steps of under 0.00003.
            EXPECT_LT(BiggestStep(0.4f, out), 0.41f / static_cast<float>(fade)) << c.what;
        }
        EXPECT_EQ(out.back(), 0.0f) << c.what << ": silent once faded";
        s.Stop();  // stopping a stopped source changes nothing
        EXPECT_FALSE(s.isPlaying());
        for (float v : l.Render(50)) EXPECT_EQ(v, 0.0f);
    }
}

TEST(AudioSource, VolumeScalesAndChangesWithoutAClick) {
    Listening l;
    AudioSource& s = l.AddSource({.clip = Constant(0.8f, 44100), .volume = 0.5f, .loop = true});
    s.Play();
    EXPECT_FLOAT_EQ(l.Render(10 + l.Latency())[static_cast<size_t>(9 + l.Latency())], 0.4f)
        << "a sound starts at its volume at once";
    s.SetVolume(0.0f);
    const std::vector<float> fade = l.Render(300 + l.Latency());
    float biggestStep = std::abs(fade[0] - 0.4f);
    for (size_t i = 1; i < fade.size(); ++i)
        biggestStep = std::max(biggestStep, std::abs(fade[i] - fade[i - 1]));
    // Getting from 0.4 to 0 in steps under 0.01 takes more than 40 samples, and the 300 rendered
    // are about 7 ms.
    EXPECT_LT(biggestStep, 0.01f) << "no jump";
    EXPECT_EQ(fade.back(), 0.0f) << "silent within a few milliseconds";
    EXPECT_TRUE(s.isPlaying()) << "a silenced sound keeps playing";

    AudioSource& rising =
        l.AddSource({.clip = Constant(0.8f, 44100), .volume = 0.5f, .loop = true, .fadeIn = true});
    rising.Play();
    // The first source still plays, but at volume 0, so this block holds the rising one alone.
    const std::vector<float> in = l.Render(300 + l.Latency());
    EXPECT_LT(BiggestStep(0.0f, in), 0.01f) << "a source that fades in starts without a step";
    EXPECT_FLOAT_EQ(in.back(), 0.4f) << "at its volume within a few milliseconds";
}

TEST(AudioSource, SettingsAreClampedAndNonsenseRefused) {
    Listening l;
    AudioSource& s = l.AddSource({.clip = Ramp()});
    struct Case {
        float set;
        float volume;
        float pitch;
    };
    // One number goes to both setters to show their different ranges: 3 is cut to 1 as a volume
    // but stands as a pitch.
    for (Case c : {Case{-1.0f, 0.0f, 0.0f}, Case{0.5f, 0.5f, 0.5f}, Case{3.0f, 1.0f, 3.0f},
                   Case{100.0f, 1.0f, AudioSource::kMaxPitch}}) {
        s.SetVolume(c.set);
        s.SetPitch(c.set);
        EXPECT_EQ(s.volume(), c.volume) << c.set;
        EXPECT_EQ(s.pitch(), c.pitch) << c.set;
    }
    // NaN leaves the values of the last case in place and logs one refusal per setter. The count
    // of 2 also shows that clamping the numbers above logged none.
    s.SetVolume(NAN);
    s.SetPitch(NAN);
    EXPECT_EQ(s.volume(), 1.0f);
    EXPECT_EQ(s.pitch(), AudioSource::kMaxPitch);
    EXPECT_EQ(l.t.log().Count("refused"), 2);
}

TEST(AudioSource, SourcesMixAndLeaveTheMixerWithTheirObject) {
    Listening l;
    AudioSource& a = l.AddSource({.clip = Constant(0.1f, 1000), .loop = true});
    AudioSource& b = l.AddSource({.clip = Constant(0.2f, 1000), .loop = true});
    AudioSource& c = l.AddSource({.clip = Constant(0.9f, 1000), .loop = true});
    a.Play();
    b.Play();
    const int late = l.Latency();
    EXPECT_FLOAT_EQ(l.Render(1 + late).back(), 0.3f);
    c.Play();
    // The three levels add up to 1.2, so the limiter has to act on the first frame in which the
    // third source is heard.
    const float loud = l.Render(1 + late).back();
    EXPECT_LE(loud, l.t.engine().mixer().limiter().ceiling() * 1.0001f)
        << "sums past full scale are pressed under it";
    EXPECT_GT(loud, 0.5f);

    const int before = l.t.engine().mixer().sourceCount();
    l.t.scene().Destroy(c.gameObject());
    l.t.Step();
    // Counted after a step of the engine, once the destroyed object's source has left the mixer.
    EXPECT_EQ(l.t.engine().mixer().sourceCount(), before - 1);
    // Once the limiter has let go.
    EXPECT_FLOAT_EQ(l.Render(44100).back(), 0.3f);

    // An inactive object's source stops and plays nothing.
    b.gameObject().SetActive(false);
    // Setting the object active again is not enough to hear it: the source has stopped, and Play
    // is ignored while the object is inactive.
    EXPECT_FALSE(b.isPlaying());
    b.Play();
    EXPECT_FALSE(b.isPlaying());
    EXPECT_FLOAT_EQ(l.Render(1000).back(), 0.1f) << "once it has faded";
}

TEST(AudioSource, ClipWithoutSoundPlaysNothing) {
    Listening l;
    AudioSource& none = l.AddSource({});
    none.Play();
    EXPECT_FALSE(none.isPlaying());
    // Two separate repairs, each logged under the clip's name: the rate of 0 becomes the default
    // and the NaN sample becomes 0, while its neighbours stay.
    auto broken = std::make_shared<AudioClip>("broken", 0, std::vector<float>{0.5f, NAN, 0.5f});
    EXPECT_EQ(broken->sampleRate(), AudioClip::kDefaultSampleRate);
    EXPECT_EQ(broken->samples()[1], 0.0f);
    EXPECT_EQ(l.t.log().Count("AudioClip 'broken'"), 2);
    AudioSource& s = l.AddSource({.clip = broken});
    s.Play();
    for (float v : l.Render(4)) EXPECT_TRUE(std::isfinite(v));
}
