// The game's own clips through the real mixer: the muffled music across a scene reload, and a
// burst of effects started over each other, must reach the output without a step and without
// touching full scale; each effect on its own must start with a ramp, not a click.
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <vector>

#include "content/SoundEntry.h"
#include "platform/audio/AudioLowPassFilter.h"
#include "platform/null/NullAudioDevice.h"
#include "scene/GameScene.h"
#include "session/SoundBank.h"
#include "support/GameSession.h"
#include "support/TestEngine.h"
#include "ui/AudioManager.h"

namespace {

struct Heard {
    float peak = 0.0f;
    float biggestStep = 0.0f;  // the largest change from one sample to the next
    size_t at = 0;
};

Heard Listen(const std::vector<float>& s, size_t from, size_t to) {
    Heard h;
    for (size_t i = std::max<size_t>(from, 1); i < std::min(to, s.size()); ++i) {
        h.peak = std::max(h.peak, std::abs(s[i]));
        const float step = std::abs(s[i] - s[i - 1]);
        if (step > h.biggestStep) {
            h.biggestStep = step;
            h.at = i;
        }
    }
    return h;
}

class MixAcrossReload : public ::testing::Test {
  protected:
    void SetUp() override {
        bank_.MakeAllNow();
        t_.engine().mixer().SetMasterGain(SoundBank::kMasterGain);  // as the game plays
        t_.Load([this](Scene& scene) {
            GameScene::Build(scene, GameSession::SharedContent(), &bank_);
        });
        device_ = dynamic_cast<NullAudioDevice*>(&t_.engine().audioDevice());
        ASSERT_NE(device_, nullptr);
        device_->SetCapture(true);
    }
    const std::vector<float>& heard() const { return device_->captured(); }

    SoundBank bank_{GameSession::SharedContent().sounds, Mixer::kDefaultSampleRate};
    TestEngine t_;
    NullAudioDevice* device_ = nullptr;
};

}  // namespace

TEST_F(MixAcrossReload, MuffledMusicCrossesAReloadWithoutAStep) {
    t_.Step(90);  // the track plays, muffled as before a run
    AudioManager* audio = AudioManager::instance.get();
    ASSERT_NE(audio, nullptr);
    // Death muffles further, then the board's way out reloads the scene.
    auto* filter = t_.scene().FindObjectOfType<AudioLowPassFilter>();
    ASSERT_NE(filter, nullptr);
    filter->SetCutoffFrequency(300.0f);
    t_.Step(30);
    const Heard before = Listen(heard(), heard().size() - 4410, heard().size());
    const size_t reload = heard().size();
    t_.engine().scenes().LoadScene(0);
    t_.Step(60);
    // The cut, the filter swap and the new track's start all fall in the first 50 ms.
    const Heard across = Listen(heard(), reload - 441, reload + 2205);

    // The new track, settled under the new scene's (brighter) muffle.
    const Heard after = Listen(heard(), reload + 22050, heard().size());
    ASSERT_GT(before.peak, 0.01f) << "the music was heard before the reload";
    EXPECT_GT(after.peak, 0.01f) << "and after it";
    // The muffled music moves by small steps; a cut, or the filter dropped, jumps by many
    // times the largest step it takes on its own.
    const float ownStep = std::max(before.biggestStep, after.biggestStep);
    EXPECT_LT(across.biggestStep, 2.0f * ownStep + 0.002f)
        << "a step of " << across.biggestStep << " at sample " << across.at << ", "
        << (static_cast<double>(across.at) - static_cast<double>(reload)) / 44.1
        << " ms after the reload; the music itself steps by at most " << ownStep;
}

TEST_F(MixAcrossReload, EffectsStackedOnEachOtherStayUnderFullScale) {
    t_.Step(30);
    AudioManager* audio = AudioManager::instance.get();
    ASSERT_NE(audio, nullptr);
    auto* filter = t_.scene().FindObjectOfType<AudioLowPassFilter>();
    ASSERT_NE(filter, nullptr);
    filter->SetCutoffFrequency(22000.0f);  // open, as in play
    const size_t start = heard().size();
    // A launch, a hit and a death in the same frames, each started again over itself.
    for (int frame = 0; frame < 12; ++frame) {
        audio->Play("Jump");
        audio->Play("Destroy");
        if (frame % 3 == 0) audio->Play("Menu");
        t_.Step();
    }
    t_.Step(30);
    const Heard burst = Listen(heard(), start, heard().size());
    const MasterLimiter& limiter = t_.engine().mixer().limiter();
    EXPECT_GT(burst.peak, limiter.kneeStart()) << "loud enough for the limiter to work";
    EXPECT_LE(burst.peak, limiter.ceiling() * 1.001f);
    EXPECT_LT(burst.peak, 1.0f);
}

TEST_F(MixAcrossReload, EveryEffectRampsInAsItPlays) {
    t_.Step(30);
    AudioManager* audio = AudioManager::instance.get();
    ASSERT_NE(audio, nullptr);
    auto* filter = t_.scene().FindObjectOfType<AudioLowPassFilter>();
    ASSERT_NE(filter, nullptr);
    filter->SetCutoffFrequency(22000.0f);
    for (const char* track : {"GameTrack1", "GameTrack2", "GameTrack3"}) audio->stop(track);
    t_.Step(10);
    int heardEffects = 0;
    for (const SoundEntry& sound : GameSession::SharedContent().sounds) {
        if (sound.isMusic()) continue;
        const size_t start = heard().size();
        audio->Play(sound.name);
        t_.Step(60);
        // The onset as the ear takes it: how long the loudest sample so far takes to climb from
        // a tenth of the effect's peak to nine tenths. A step, or a ramp the limiter squashed
        // into a step, climbs within a fraction of a millisecond.
        const Heard whole = Listen(heard(), start, heard().size());
        ASSERT_GT(whole.peak, 0.05f) << sound.name << " is heard";
        size_t tenth = 0, ninth = 0;
        float soFar = 0.0f;
        for (size_t i = start; i < heard().size() && ninth == 0; ++i) {
            soFar = std::max(soFar, std::abs(heard()[i]));
            if (tenth == 0 && soFar >= 0.1f * whole.peak) tenth = i;
            if (soFar >= 0.9f * whole.peak) ninth = i;
        }
        const double riseMs =
            static_cast<double>(ninth - tenth) * 1000.0 / Mixer::kDefaultSampleRate;
        EXPECT_GE(riseMs, 1.5) << sound.name << " climbs to its peak in " << riseMs << " ms";
        ++heardEffects;
    }
    EXPECT_GT(heardEffects, 5);
}
