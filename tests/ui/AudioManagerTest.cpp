/*
 * Checks how named sounds are started, stopped and scaled in volume, which entries are handed to
 * the clip library, and that a scene reload leaves one manager. The fixture loads a scene with
 * three entries: two share a name and carry clips, while the third has none and gets its tone
 * through a library that records the request.
 */
#include <gtest/gtest.h>

#include "support/TestEngine.h"
#include "ui/AudioManager.h"

namespace {

std::shared_ptr<const AudioClip> Tone(const char* name) {
    return std::make_shared<AudioClip>(name, 44100, std::vector<float>(44100, 0.5f));
}

/// Records what the manager asks of its library.
struct RecordingLibrary : ClipLibrary {
    std::vector<std::string> bound;
    void Bind(AudioSource& source, std::string_view name) override {
        bound.emplace_back(name);
        // Sets the clip before returning, so a bound source has something to play right away.
        source.SetClip(Tone("late"));
    }
};

struct Fixture {
    RecordingLibrary library;
    TestEngine t;
    AudioManager* audio = nullptr;
    Fixture() {
        t.Load([this](Scene& s) {
            std::vector<Sounds> sounds(3);
            sounds[0].name = sounds[1].name = "Destroy";
            sounds[0].clip = Tone("a");
            sounds[0].Volume = 0.8f;
            sounds[1].clip = Tone("b");
            sounds[2].name = "GameTrack1";  // its clip arrives late
            sounds[2].loop = true;
            audio = &s.CreateObject("AudioManager")
                         .AddComponent<AudioManager>(std::move(sounds), &library);
        });
    }
    // `i` is the position in the manager's list, which tells the two entries named "Destroy"
    // apart.
    AudioSource& Source(size_t i) { return *audio->sounds[i].sorce; }
};

}  // namespace

TEST(AudioManager, PlaysTheFirstEntryOfANameAndIgnoresUnknownNames) {
    Fixture f;
    f.audio->Play("Nothing");
    f.audio->Play("Destroy");
    EXPECT_TRUE(f.Source(0).isPlaying());
    EXPECT_FALSE(f.Source(1).isPlaying());
    EXPECT_FLOAT_EQ(f.Source(0).volume(), 0.8f);
    f.audio->stop("Destroy");
    EXPECT_FALSE(f.Source(0).isPlaying());
    f.audio->VolumeControl(0.2f);
    // Source 1 was never played, yet the new volume reaches it too.
    EXPECT_FLOAT_EQ(f.Source(1).volume(), 0.2f);
}

TEST(AudioManager, OnlySoundsWithoutAClipAreBoundToTheLibrary) {
    Fixture f;
    EXPECT_EQ(f.library.bound, std::vector<std::string>{"GameTrack1"});
    f.audio->Play("GameTrack1");
    EXPECT_TRUE(f.Source(2).isPlaying());
    EXPECT_TRUE(f.Source(2).loop());
}

TEST(AudioManager, AReloadedSceneKeepsTheFirstManager) {
    Fixture f;
    // Taken before the reload, so the surviving instance can be compared with it by address.
    AudioManager* first = f.audio;
    f.t.engine().scenes().LoadScene(0);
    f.t.Step(2);
    EXPECT_EQ(AudioManager::instance.get(), first);
    std::vector<AudioManager*> all;
    f.t.scene().FindObjectsOfType(all, true);
    EXPECT_EQ(all.size(), 1u);
}
