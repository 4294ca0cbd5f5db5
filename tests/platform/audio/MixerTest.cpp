/*
 * Checks the low-pass filter on the mixer's output in three ways: how much of a rendered tone gets
 * through, how the cutoff is clamped, and how an AudioLowPassFilter component in the scene
 * switches it. For the first, PassedEnergy plays a looping sine in a fresh engine and compares the
 * energy of one rendered second with that of the bare sine. The filter works on the mix rather
 * than on one source, so the component can sit on an object of its own.
 */
#include <gtest/gtest.h>

#include <cmath>
#include <limits>
#include <memory>
#include <optional>
#include <vector>

#include "platform/audio/AudioLowPassFilter.h"
#include "platform/audio/AudioSource.h"
#include "platform/audio/Mixer.h"
#include "platform/null/NullAudioDevice.h"
#include "support/TestEngine.h"

namespace {

constexpr double kPi = 3.14159265358979323846;

// One second of a tone; a whole number of periods, so it loops without a seam.
std::shared_ptr<const AudioClip> Tone(double hz, float amplitude) {
    std::vector<float> s(44100);
    for (size_t i = 0; i < s.size(); ++i)
        s[i] = amplitude *
               static_cast<float>(std::sin(2.0 * kPi * hz * static_cast<double>(i) / 44100.0));
    return std::make_shared<AudioClip>("tone", 44100, std::move(s));
}

double Energy(const std::vector<float>& samples) {
    double e = 0.0;
    for (float v : samples) e += static_cast<double>(v) * static_cast<double>(v);
    return e;
}

// Energy of the filtered tone over the unfiltered one, measured after the filter settles.
double PassedEnergy(double toneHz, std::optional<float> cutoff) {
    TestEngine t;
    t.Load([](Scene&) {});
    NullAudioDevice device;
    device.Open(t.engine().mixer());
    const float amplitude = 0.5f;
    t.scene()
        .CreateObject("music")
        .AddComponent<AudioSource>(AudioSourceDef{.clip = Tone(toneHz, amplitude), .loop = true})
        .Play();
    std::vector<float> out(4410);
    // Without a cutoff no filter component is created, so that case measures the plain mix.
    if (cutoff) {
        // Open while playing, then set to the cutoff under test, as the game does mid-song.
        auto& filter = t.scene().CreateObject("LowPass").AddComponent<AudioLowPassFilter>(22000.0f);
        device.Render(out.data(), static_cast<int>(out.size()));
        filter.SetCutoffFrequency(*cutoff);
    }
    device.Render(out.data(), static_cast<int>(out.size()));  // 0.1 s to get there
    out.assign(44100, 0.0f);
    device.Render(out.data(), static_cast<int>(out.size()));
    const auto a = static_cast<double>(amplitude);
    // A sine of amplitude a has a mean square of a * a / 2, so one second holds 44100 * 0.125 =
    // 5512.5. The window spans whole periods of a tone of whole hertz, so the phase at which it
    // starts does not matter.
    const double unfiltered = 44100.0 * a * a / 2.0;
    return Energy(out) / unfiltered;
}

}  // namespace

TEST(Mixer, LowPassCutoffDecidesWhatOfA5kHzToneGetsThrough) {
    struct Case {
        const char* what;
        std::optional<float> cutoff;
        double minPassed;
        double maxPassed;
    };
    // The limits are on energy, which goes with the square of amplitude: 0.05 allows about 22 % of
    // the amplitude through, 0.01 a tenth.
    const Case cases[] = {
        {"no filter in the scene", std::nullopt, 0.999, 1.001},
        {"open at 22000 Hz while playing", 22000.0f, 0.95, 1.01},
        {"muffled at 1200 Hz before the run", 1200.0f, 0.0, 0.05},
        {"closed to 300 Hz at death", 300.0f, 0.0, 0.01},
    };
    for (const Case& c : cases) {
        const double passed = PassedEnergy(5000.0, c.cutoff);
        EXPECT_GE(passed, c.minPassed) << c.what;
        EXPECT_LE(passed, c.maxPassed) << c.what;
    }
    // The low end of the band goes through even the closed filter.
    EXPECT_GT(PassedEnergy(100.0, 300.0f), 0.9);
}

TEST(Mixer, CutoffOutsideTheBandIsClamped) {
    TestEngine t;
    Mixer& mixer = t.engine().mixer();
    const float inf = std::numeric_limits<float>::infinity();
    struct Case {
        float set;
        float kept;
    };
    for (Case c : {Case{5.0f, 10.0f}, Case{-300.0f, 10.0f}, Case{10.0f, 10.0f},
                   Case{300.0f, 300.0f}, Case{22000.0f, 22000.0f}, Case{30000.0f, 22000.0f},
                   Case{inf, 22000.0f}, Case{-inf, 10.0f}}) {
        // The same value goes to the mixer directly and to a component that belongs to no object;
        // both must hold it to 10 ... 22000 Hz.
        mixer.SetLowPassCutoff(c.set);
        EXPECT_EQ(mixer.lowPassCutoff(), c.kept) << c.set;
        AudioLowPassFilter filter(c.set);
        EXPECT_EQ(filter.cutoffFrequency(), c.kept) << c.set;
    }
    // NaN is refused and changes nothing: the 10 that remains was set by the last case, -inf.
    mixer.SetLowPassCutoff(NAN);
    EXPECT_EQ(mixer.lowPassCutoff(), 10.0f);
    EXPECT_TRUE(t.log().Contains("refused low-pass cutoff"));
}

TEST(Mixer, FilterComponentSwitchesTheMasterFilter) {
    TestEngine t;
    t.Load([](Scene&) {});
    Mixer& mixer = t.engine().mixer();
    EXPECT_FALSE(mixer.lowPassEnabled());
    GameObject& o = t.scene().CreateObject("LowPass");
    auto& filter = o.AddComponent<AudioLowPassFilter>();
    EXPECT_TRUE(mixer.lowPassEnabled());
    // As the game manager finds it and muffles the music.
    t.scene().FindObjectOfType<AudioLowPassFilter>()->SetCutoffFrequency(1200.0f);
    EXPECT_EQ(mixer.lowPassCutoff(), 1200.0f);
    filter.SetEnabled(false);
    EXPECT_FALSE(mixer.lowPassEnabled());
    filter.SetCutoffFrequency(300.0f);  // remembered, applied when it is switched back on
    filter.SetEnabled(true);
    EXPECT_EQ(mixer.lowPassCutoff(), 300.0f);
    // `o` and `filter` must not be used after the next step, which completes the destruction.
    t.scene().Destroy(o);
    t.Step();
    EXPECT_FALSE(mixer.lowPassEnabled()) << "a reloaded scene without a filter plays unfiltered";
}
