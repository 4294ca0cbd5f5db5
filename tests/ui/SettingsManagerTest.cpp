// The settings panel through the whole scene and its buttons: the volume bars and what the
// mixer plays, the glow's weight, the tool tips and when the settings reach the save.
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <functional>
#include <string>
#include <vector>

#include "platform/render/PostVolume.h"
#include "platform/storage/MemoryStore.h"
#include "platform/ui/Text.h"
#include "support/GameSession.h"
#include "support/ToneLibrary.h"
#include "ui/AudioManager.h"
#include "ui/SettingsManager.h"
#include "ui/UiManager.h"

namespace {

// One running game with its own memory store. `tones` is declared before `g` because the session
// is given a pointer to it: members are built in order and destroyed in reverse, so the clips
// outlive the game that plays them.
struct SettingsSession {
    ToneLibrary tones;
    GameSession g;

    // `fill` writes the saved values before the session starts. The default writes nothing, which
    // stands for a first start.
    explicit SettingsSession(const std::function<void(MemoryStore&)>& fill = [](MemoryStore&) {})
        : g(GameSession::StoreWith(fill), 1, GameSession::EmptyField(), &tones) {
        // Runs one frame, so tests begin with the panel's saved values already applied.
        g.Step();
    }

    // Looked up afresh on each call, since a scene load replaces the object; don't keep the
    // reference across `ResetGame`.
    SettingsManager& settings() { return *g.t.scene().FindObjectOfType<SettingsManager>(); }
    UiManager& ui() { return *UiManager::instance; }
    AudioSource& Source(std::string_view name) {
        for (Sounds& s : AudioManager::instance->sounds)
            if (s.name == name) return *s.sorce;
        // The failure doesn't end the test, and a reference must still be returned, so the first
        // sound's source stands in. The list must not be empty.
        ADD_FAILURE() << "no sound " << name;
        return *AudioManager::instance->sounds.front().sorce;
    }
    // Also read while the panel is closed, as after a tap on SettingsCloseButton.
    std::string Label(const Ref<Button>& b) {
        return b->GetComponentInChildren<Text>(true)->text();
    }
    /// "111" for three bars shown, "100" for the first one only.
    std::string Bars() {
        SettingsManager& s = settings();
        std::string out;
        // `activeSelf` is the bar's own flag, so the bars can be read whether or not the panel
        // around them is open.
        for (const Ref<GameObject>* r : {&s.rocker1, &s.rocker2, &s.rocker3})
            out += (*r)->activeSelf() ? '1' : '0';
        return out;
    }
    bool TipsShown() { return ui().ObjectList->activeSelf(); }
    /// The loudest sample of the next tenth of a second of the game's sound.
    float Loudest() {
        std::vector<float> out(4410);
        g.t.engine().mixer().Render(out.data(), static_cast<int>(out.size()));
        float peak = 0.0f;
        // Only the second half counts, samples 2205 to 4409, so a level still settling at the
        // start of the buffer doesn't affect the peak.
        for (size_t i = out.size() / 2; i < out.size(); ++i)
            peak = std::max(peak, std::fabs(out[i]));
        return peak;
    }
};

}  // namespace

TEST(SettingsManager, AFirstStartShowsTheTipsAtFullVolumeAndLeavesTheGlowAlone) {
    SettingsSession s;
    EXPECT_TRUE(s.TipsShown());
    EXPECT_EQ(s.Label(s.settings().CloseToolTip), "Close The Tool Tips");
    EXPECT_TRUE(s.Source("Menu").isPlaying()) << "opening the tips plays the menu sound";
    EXPECT_EQ(s.Bars(), "111");
    for (const Sounds& sound : AudioManager::instance->sounds)
        EXPECT_FLOAT_EQ(sound.sorce->volume(), 1.0f) << sound.name;
    // With no graphics button pressed, the weight must still be the one from the game's content.
    EXPECT_FLOAT_EQ(PostVolume::Live()->weight(), GameSession::SharedContent().tunables.postWeight);
}

TEST(SettingsManager, SavedHiddenTipsStayHiddenAndSilent) {
    SettingsSession s([](MemoryStore& m) { m.SetInt("Tools", 2); });
    EXPECT_FALSE(s.TipsShown());
    EXPECT_EQ(s.Label(s.settings().CloseToolTip), "Open The Tool Tips");
    EXPECT_FALSE(s.Source("Menu").isPlaying());
}

// Volumes are clamped to 0..3, so 99 becomes 3 and -1 becomes 0. A `Tools` value other than 1
// (shown) or 2 (hidden) counts as shown.
TEST(SettingsManager, SavedValuesNoControlCouldSetAreBroughtIntoRangeAndNamed) {
    struct Case {
        const char* key;
        int32_t saved;
        int volume;      // volumeRocker once started
        bool tipsShown;  // and the tips
    } cases[] = {
        {"volumeRocker", 4, 3, true},
        {"volumeRocker", 99, 3, true},
        {"volumeRocker", INT32_MAX, 3, true},
        {"volumeRocker", -1, 0, true},
        {"volumeRocker", INT32_MIN, 0, true},
        {"Tools", 0, 3, true},
        {"Tools", 3, 3, true},
        {"Tools", -7, 3, true},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(std::string(c.key) + " " + std::to_string(c.saved));
        SettingsSession s([&](MemoryStore& m) { m.SetInt(c.key, c.saved); });
        EXPECT_EQ(s.settings().volumeRocker, c.volume);
        EXPECT_EQ(s.TipsShown(), c.tipsShown);
        // The log must name both the key and the rejected value, for example: Settings: saved
        // "volumeRocker" 99.
        EXPECT_TRUE(s.g.t.log().Contains(std::string("Settings: saved \"") + c.key + "\" " +
                                         std::to_string(c.saved)));
        // The controls work from there: one step down from the top, and the tips toggle has
        // an action, so Apply saves values a control can set.
        ASSERT_TRUE(s.g.Tap("SettingsButton"));
        ASSERT_TRUE(s.g.Tap("VolumeUpButton"));
        // From 0 one press gives 1; from 3 the press has no effect and the level stays 3.
        EXPECT_EQ(s.settings().volumeRocker, std::min(c.volume + 1, 3));
        ASSERT_TRUE(s.g.Tap("CloseToolTip"));
        EXPECT_NE(s.TipsShown(), c.tipsShown);
        ASSERT_TRUE(s.g.Tap("SettingsCloseButton"));
        EXPECT_EQ(s.g.t.store().GetInt("volumeRocker"), std::min(c.volume + 1, 3));
        // The tap has flipped the tips, so the saved value is the opposite of the starting state:
        // 2 when they were shown.
        EXPECT_EQ(s.g.t.store().GetInt("Tools"), c.tipsShown ? 2 : 1);
    }
}

TEST(SettingsManager, TheVolumeButtonsStepThroughFourLevelsAndStopAtTheEnds) {
    SettingsSession s;
    ASSERT_TRUE(s.g.Tap("SettingsButton"));
    struct Step {
        const char* button;
        int level;
        const char* bars;
        float volume;
    };
    // Each row starts from the level the row before it left, so the order matters. The first row
    // presses up at the top and the fifth presses down at the bottom, where nothing may change.
    const Step steps[] = {
        {"VolumeUpButton", 3, "111", 1.0f},   {"VolumeDownButton", 2, "110", 0.5f},
        {"VolumeDownButton", 1, "100", 0.2f}, {"VolumeDownButton", 0, "000", 0.0f},
        {"VolumeDownButton", 0, "000", 0.0f}, {"VolumeUpButton", 1, "100", 0.2f},
    };
    for (const Step& step : steps) {
        ASSERT_TRUE(s.g.Tap(step.button));
        EXPECT_EQ(s.settings().volumeRocker, step.level) << step.button;
        EXPECT_EQ(s.Bars(), step.bars) << step.level;
        for (const Sounds& sound : AudioManager::instance->sounds)
            EXPECT_FLOAT_EQ(sound.sorce->volume(), step.volume) << sound.name;
    }
}

TEST(SettingsManager, LevelZeroSilencesEverySourceInTheMixerMusicIncluded) {
    SettingsSession s([](MemoryStore& m) { m.SetInt("volumeRocker", 0); });
    s.g.Step(2);
    AudioManager::instance->Play("Jump");
    s.g.Step();
    // The source is playing, so the silence checked next comes from its volume and not from a
    // sound that never started.
    EXPECT_TRUE(s.Source("Jump").isPlaying());
    EXPECT_EQ(s.Loudest(), 0.0f);
    // A volume set on a source by anything else lasts until the next frame.
    s.Source("Jump").SetVolume(1.0f);
    s.g.Step();
    EXPECT_EQ(s.Loudest(), 0.0f);
    // Set directly, without a button: the level is applied from this field on each frame, so one
    // step is enough.
    s.settings().volumeRocker = 3;
    s.g.Step();
    // Every clip is a steady 0.5, so a peak above 0.5 needs more than one of them sounding at
    // once.
    EXPECT_GT(s.Loudest(), 0.5f) << "the music and the jump, at full volume";
}

TEST(SettingsManager, TheGraphicsButtonsSetTheGlowEveryFrame) {
    SettingsSession s;
    ASSERT_TRUE(s.g.Tap("SettingsButton"));
    ASSERT_TRUE(s.g.Tap("LowEndButton"));
    EXPECT_FLOAT_EQ(PostVolume::Live()->weight(), 0.1f);
    ASSERT_TRUE(s.g.Tap("HighEndButton"));
    EXPECT_FLOAT_EQ(PostVolume::Live()->weight(), 0.5f);
    // A weight set from outside lasts only until the next frame, when the chosen preference puts
    // 0.5 back.
    PostVolume::Live()->SetWeight(0.9f);
    s.g.Step();
    EXPECT_FLOAT_EQ(PostVolume::Live()->weight(), 0.5f);
}

TEST(SettingsManager, ApplySavesOnlyAfterAControlWasPressedAndThenAllThree) {
    SettingsSession s;
    KeyValueStore& store = s.g.t.store();
    ASSERT_TRUE(s.g.Tap("SettingsButton"));
    ASSERT_TRUE(s.g.Tap("SettingsCloseButton"));
    EXPECT_FALSE(s.ui().SettingsPanel->activeSelf());
    // Closing without having pressed a control must write nothing, not even the defaults.
    for (const char* key : {"volumeRocker", "preference", "Tools"}) EXPECT_FALSE(store.HasKey(key));
    EXPECT_EQ(s.Label(s.settings().CloseButton), "Done");

    ASSERT_TRUE(s.g.Tap("SettingsButton"));
    ASSERT_TRUE(s.g.Tap("VolumeDownButton"));
    EXPECT_EQ(s.Label(s.settings().CloseButton), "Apply");
    // The menu tone is long and may still be sounding from earlier taps. Stopping it means only
    // the close can make the check below pass.
    s.Source("Menu").Stop();
    ASSERT_TRUE(s.g.Tap("SettingsCloseButton"));
    EXPECT_FALSE(s.ui().SettingsPanel->activeSelf());
    EXPECT_TRUE(s.Source("Menu").isPlaying()) << "closing plays the menu sound";
    EXPECT_EQ(store.GetInt("volumeRocker"), 2);
    // No graphics button was pressed, yet the preference is written too, as 0: one press saves all
    // three values.
    EXPECT_EQ(store.GetInt("preference"), 0);
    EXPECT_EQ(store.GetInt("Tools"), 1);

    // The press still counts: a later change made without one is saved by the next Apply.
    s.settings().HighEnd();
    ASSERT_TRUE(s.g.Tap("SettingsButton"));
    EXPECT_EQ(s.Label(s.settings().CloseButton), "Apply");
    ASSERT_TRUE(s.g.Tap("SettingsCloseButton"));
    EXPECT_EQ(store.GetInt("preference"), 2);

    // The next scene load starts from what was saved.
    s.ui().ResetGame();
    // Several frames, to let the scene load finish before the new panel is read.
    s.g.Step(10);
    EXPECT_EQ(s.settings().volumeRocker, 2);
    EXPECT_EQ(s.Bars(), "110");
    // No button was pressed in this scene, so the 0.5 comes from the saved preference 2.
    EXPECT_FLOAT_EQ(PostVolume::Live()->weight(), 0.5f);
}

TEST(SettingsManager, EachPressOfTheTipButtonFlipsTheTipsOnce) {
    SettingsSession s;
    ASSERT_TRUE(s.g.Tap("SettingsButton"));
    bool shown = true;
    // An even number of presses, so the tips must end as they began, shown.
    for (int i = 0; i < 20; ++i) {
        ASSERT_TRUE(s.g.Tap("CloseToolTip"));
        shown = !shown;
        ASSERT_EQ(s.TipsShown(), shown) << "press " << i + 1;
        EXPECT_EQ(s.Label(s.settings().CloseToolTip),
                  shown ? "Close The Tool Tips" : "Open The Tool Tips");
        EXPECT_EQ(s.settings().Tool, shown ? 1 : 2);
    }
    EXPECT_TRUE(s.TipsShown());
    // Handlers must not pile up as the button is pressed: with two of them, one press would flip
    // the tips twice and seem to do nothing.
    EXPECT_EQ(s.settings().CloseToolTip->runtimeHandlerCount(), 1u);
}
