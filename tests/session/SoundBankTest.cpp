#include <gtest/gtest.h>

#include <atomic>
#include <thread>

#include "platform/audio/AudioSource.h"
#include "session/SoundBank.h"
#include "support/BrowserBuild.h"
#include "support/TestEngine.h"

namespace {

SoundEntry Effect(std::string name, float frequency, float length) {
    SynthVoice voice;
    voice.frequency = frequency;
    voice.length = length;
    return {.name = std::move(name), .recipe = SoundRecipe{.voices = {voice}}};
}

SoundEntry Track(std::string name) {
    SynthVoice voice;
    voice.wave = Waveform::Triangle;
    MusicPart part;
    part.instrument = {voice};
    part.notes = {{.step = 0, .length = 2, .frequency = 220.0f, .velocity = 1.0f}};
    return {.name = std::move(name),
            .loop = true,
            .recipe = MusicRecipe{.tempo = 240.0f, .beats = 4, .parts = {part}}};
}

// Tracks and effects are mixed so that the making order differs from the list order, and "Jump"
// comes twice to test a taken name. Tests pick entries by index (1 is the first "Jump", 2 is
// "GameTrack2"), so reordering the list breaks them.
std::vector<SoundEntry> Entries() {
    return {Track("GameTrack1"), Effect("Jump", 660.0f, 0.1f), Track("GameTrack2"),
            Effect("Destroy", 110.0f, 0.2f), Effect("Jump", 990.0f, 0.3f)};
}

constexpr int kRate = 22050;

}  // namespace

TEST(SoundBank, MakesEffectsFirstAndHandsOutEveryClipOnceReady) {
    SKIP_IN_BROWSER_BUILD("has no threads: its loop makes the clips one a frame");
    SoundBank bank(Entries(), kRate);
    // An entry whose name is taken is never played, so it is never made.
    EXPECT_EQ(bank.MakingOrder(),
              (std::vector<std::string>{"Jump", "Destroy", "GameTrack1", "GameTrack2"}));
    EXPECT_EQ(bank.Clip("Menu"), nullptr);
    ASSERT_NE(bank.Clip("Jump"), nullptr);
    // A known name gives a clip before it is made, so a non-null clip doesn't mean ready; IsReady
    // tells the two apart.
    EXPECT_FALSE(bank.IsReady("Jump"));
    EXPECT_EQ(bank.Clip("Jump")->sampleCount(), SoundBank::kStandInSamples);

    bank.Start();
    ASSERT_TRUE(bank.WaitAll(60.0));
    const std::vector<SoundEntry> entries = Entries();
    // Index 4 is left out: it is the second "Jump", 0.3 long against 0.1, and its samples would
    // not match the clip kept under that name.
    for (size_t i : {0u, 1u, 2u, 3u}) {
        const SoundEntry& e = entries[i];
        ASSERT_TRUE(bank.IsReady(e.name)) << e.name;
        const auto clip = bank.Clip(e.name);
        EXPECT_EQ(clip->name(), e.name);
        EXPECT_EQ(clip->sampleRate(), kRate);
        EXPECT_EQ(clip->samples(), e.Render(kRate)) << e.name;
    }
    // Five entries but four names, so four clips.
    EXPECT_EQ(bank.readyCount(), 4);
}

TEST(SoundBank, AReaderNeverSeesAHalfMadeClip) {
    SKIP_IN_BROWSER_BUILD("has no threads: its loop makes the clips one a frame");
    const std::vector<SoundEntry> entries = Entries();
    // Rendered before the threads start, so the readers share plain constant data and need no lock
    // for it.
    const std::vector<float> jump = entries[1].Render(kRate);
    const std::vector<float> track = entries[2].Render(kRate);
    SoundBank bank(entries, kRate);
    std::atomic<bool> done{false};
    std::atomic<int> bad{0}, seen{0};
    // Readers on other threads, as the audio thread would read: every clip they get is either
    // the stand-in or the whole finished clip.
    std::vector<std::thread> readers;
    for (int r = 0; r < 3; ++r) {
        readers.emplace_back([&] {
            while (!done.load()) {
                for (const char* name : {"Jump", "GameTrack2"}) {
                    const auto clip = bank.Clip(name);
                    if (clip->sampleCount() == SoundBank::kStandInSamples) continue;
                    ++seen;
                    const std::vector<float>& want = std::string(name) == "Jump" ? jump : track;
                    // Mismatches are only counted on the readers; the expectations run on the main
                    // thread after the join.
                    if (clip->samples() != want) ++bad;
                }
            }
        });
    }
    bank.Start();
    // An ASSERT would return from here with the threads still joinable, and destroying a joinable
    // std::thread ends the program.
    EXPECT_TRUE(bank.WaitAll(60.0));
    // Has to come before the joins, since the readers loop until they see it.
    done = true;
    for (std::thread& t : readers) t.join();
    EXPECT_EQ(bad.load(), 0);
    EXPECT_GT(seen.load(), 0);
}

TEST(SoundBank, ABoundSourceGetsItsClipAndAPlayingStandInBecomesTheMusic) {
    TestEngine t;
    AudioSource* music = nullptr;
    AudioSource* stopped = nullptr;
    AudioSource* effect = nullptr;
    t.Load([&](Scene& s) {
        GameObject& o = s.CreateObject("AudioManager");
        music = &o.AddComponent<AudioSource>(AudioSourceDef{.loop = true});
        stopped = &o.AddComponent<AudioSource>(AudioSourceDef{.loop = true});
        effect = &o.AddComponent<AudioSource>();
    });
    SoundBank bank(Entries(), kRate);
    bank.Bind(*music, "GameTrack1");
    bank.Bind(*stopped, "GameTrack2");
    bank.Bind(*effect, "Nothing");
    // Two and not three: "Nothing" names no entry, so that source gets no clip and isn't waited
    // for.
    EXPECT_EQ(bank.waiting(), 2u);
    EXPECT_EQ(effect->clip(), nullptr);
    // Asked to play before it exists: the stand-in plays, silently, and keeps the wish.
    music->Play();
    EXPECT_TRUE(music->isPlaying());
    stopped->Play();
    // Stopping withdraws the earlier wish to play, so the real clip must arrive without starting.
    stopped->Stop();

    bank.MakeAllNow();
    bank.Deliver();
    EXPECT_EQ(bank.waiting(), 0u);
    EXPECT_EQ(music->clip(), bank.Clip("GameTrack1"));
    EXPECT_TRUE(music->isPlaying());
    EXPECT_EQ(stopped->clip(), bank.Clip("GameTrack2"));
    EXPECT_FALSE(stopped->isPlaying());
    // Bound once ready: at once.
    bank.Bind(*effect, "Destroy");
    // No Deliver in between: binding to a finished clip sets it directly.
    EXPECT_EQ(effect->clip(), bank.Clip("Destroy"));
}

TEST(SoundBank, WithoutAThreadMakeNextMakesOneClipACallInMakingOrder) {
    SoundBank bank(Entries(), kRate);
    const std::vector<std::string> order = bank.MakingOrder();
    for (size_t made = 0; made < order.size(); ++made) {
        // After `made` calls exactly the first `made` names are ready: after two, "Jump" and
        // "Destroy" are and both tracks are not.
        for (size_t i = 0; i < order.size(); ++i)
            EXPECT_EQ(bank.IsReady(order[i]), i < made) << order[i] << " after " << made;
        ASSERT_TRUE(bank.MakeNext());
    }
    EXPECT_TRUE(bank.allReady());
    // False once nothing is left to make, so a caller can loop on the result.
    EXPECT_FALSE(bank.MakeNext());
    EXPECT_EQ(bank.Clip("GameTrack2")->samples(), Entries()[2].Render(kRate));
}
