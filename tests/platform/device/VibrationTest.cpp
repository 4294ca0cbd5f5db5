/*
 * Checks that Vibrate shows a fading visual pulse when no haptics are present or the device fails
 * to rumble, and no pulse when the device does rumble.
 */
#include <gtest/gtest.h>

#include <memory>

#include "platform/device/Vibration.h"
#include "support/TestEngine.h"

namespace {
struct FakeHaptics : Haptics {
    bool works;
    // The counter belongs to the test, since the fake itself is handed over to the engine.
    int* rumbles;
    FakeHaptics(bool w, int* r) : works(w), rumbles(r) {}
    bool Rumble(float, int) override {
        ++*rumbles;
        return works;
    }
};
}  // namespace

TEST(Vibration, WithoutHapticsThePulseShowsAndFadesInRealTime) {
    TestEngine t;
    Vibration& v = t.engine().vibration();
    EXPECT_FALSE(v.hasHaptics());
    EXPECT_EQ(v.PulseStrength(), 0.0f);
    t.Step();
    t.time().SetTimeScale(0.05f);  // a refusal while aiming still pulses for real seconds
    v.Vibrate();
    EXPECT_EQ(v.count(), 1u);
    EXPECT_EQ(v.pulseCount(), 1u);
    EXPECT_EQ(v.PulseStrength(), 1.0f);
    // The fade is linear: half of kPulseSeconds after the start, half the strength is left.
    EXPECT_NEAR(
        v.PulseStrength(v.lastPulseTime() + static_cast<double>(Vibration::kPulseSeconds) / 2),
        0.5f, 1e-5f);
    // The cast rounds down, so one more frame carries the clock past the end of the pulse.
    t.Step(static_cast<int>(Vibration::kPulseSeconds * 60.0f) + 1);
    EXPECT_EQ(v.PulseStrength(), 0.0f);
}

TEST(Vibration, HapticsThatRumbleReplaceThePulse) {
    struct Case {
        bool deviceWorks;
        uint64_t pulses;
    };
    for (Case c : {Case{true, 0u}, Case{false, 1u}}) {
        int rumbles = 0;
        EngineConfig config;
        config.haptics = std::make_unique<FakeHaptics>(c.deviceWorks, &rumbles);
        Engine engine(std::move(config));
        Vibration::Current().Vibrate();
        // The device is tried in both cases; its false answer is what brings the pulse.
        EXPECT_EQ(rumbles, 1);
        EXPECT_EQ(engine.vibration().count(), 1u);
        EXPECT_EQ(engine.vibration().pulseCount(), c.pulses);
        EXPECT_EQ(engine.vibration().PulseStrength() > 0.0f, c.pulses == 1u);
    }
}
