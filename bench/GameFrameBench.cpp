// What one frame of a run costs through the whole game scene, headless: the ball in flight
// across the shipped orb field at the game's 0.001 s physics step, with heap allocations per
// frame counted (steady-state allocation shows as a number above zero), frames per second and
// the worst frame. Each field with hazards against the same field without, in one run: the
// shipped one (its first level band), and a busy one of 200 orbs (a black hole pulling a
// cluster of them and the missiles flying through it, three launchers firing ten a second each).
// The sessions are silent (no clips), as the tests' are; the shipped field is timed once more with
// the game's own sounds, the music playing through the muffle and the limiter as a player hears
// it, since a headless frame mixes the sound for the device.
#include <benchmark/benchmark.h>

#include <algorithm>
#include <chrono>

#include "BenchSize.h"
#include "FrameTimings.h"
#include "platform/audio/Mixer.h"
#include "session/SoundBank.h"
#include "support/AllocationCounter.h"
#include "support/GameSession.h"

namespace {

const Content& NoHazards() {
    static const Content content = [] {
        Content c = GameSession::SharedContent();
        c.hazards.blackHoles.clear();
        c.hazards.missileLaunchers.clear();
        c.hazards.triangles.clear();
        return c;
    }();
    return content;
}

// Orbs dense enough that a pull holds a dozen or more at once.
constexpr int kDenseOrbs = 200;

const Content& DenseNoHazards() {
    static const Content content = [] {
        Content c = NoHazards();
        c.tunables.orbSpawner.numCopies = kDenseOrbs;
        return c;
    }();
    return content;
}

const Content& BusyHazards() {
    static const Content content = [] {
        Content c = GameSession::SharedContent();
        c.tunables.orbSpawner.numCopies = kDenseOrbs;
        c.hazards.blackHoles = {
            {.position = {0.0f, -6.0f}, .FastRadius = 2.5f, .coreRadius = 0.4f}};
        c.hazards.missileLaunchers.clear();
        for (const glm::vec2 at : {glm::vec2(-2.0f, -11.0f), {2.0f, -11.0f}, {0.0f, -13.0f}})
            c.hazards.missileLaunchers.push_back(
                {.position = at, .MissleCounter = 1000.0f, .Timer = 0.1f, .Radius = 50.0f});
        c.hazards.levelBands = {{.fromLevel = 1,
                                 .blackHoles = 1,
                                 .missileLaunchers = 3,
                                 .triangles = static_cast<int>(c.hazards.triangles.size())}};
        return c;
    }();
    return content;
}

void BM_GameFrameInFlight(benchmark::State& state) {
    const Content* fields[] = {&NoHazards(), &GameSession::SharedContent(), &DenseNoHazards(),
                               &BusyHazards()};
    GameSession g(nullptr, 7, *fields[state.range(0)]);
    g.Step();
    // One launch up the field; the run is then in flight, time at normal speed, and the start
    // screen (whose closing starts a routine a frame for its first 0.3 s) is gone.
    g.Fling({270.0f, 940.0f}, 2);
    g.Step(40);
    TimeFrames(state, g);
    state.counters["steps/frame"] = g.t.engine().lastFrameSteps();
    state.counters["objects"] = static_cast<double>(g.t.scene().objectCount());
}
// Half a second of flight: the ball stays inside the field for the whole measurement. The
// argument: the shipped orbs without hazards (0) and with the shipped field's (1); 200 orbs
// without hazards (2) and with the busy ones (3).
BENCHMARK(BM_GameFrameInFlight)
    ->ArgName("hazards")
    ->DenseRange(0, 3)
    ->Iterations(bench::Size(30, 1))
    ->Repetitions(bench::Size(5, 1));

void BM_GameFrameInFlightHeard(benchmark::State& state) {
    const Content& content = GameSession::SharedContent();
    SoundBank bank(content.sounds, Mixer::kDefaultSampleRate);
    bank.MakeAllNow();
    GameSession g(nullptr, 7, content, &bank);
    g.t.engine().mixer().SetMasterGain(SoundBank::kMasterGain);  // as the game plays
    g.Step();
    g.Fling({270.0f, 940.0f}, 2);
    g.Step(40);
    const uint64_t before = g.t.engine().mixer().renderedFrames();
    TimeFrames(state, g);
    state.counters["samples/frame"] =
        static_cast<double>(g.t.engine().mixer().renderedFrames() - before) /
        static_cast<double>(state.iterations());
}
// The shipped field with its hazards, as in case 1 above, heard.
BENCHMARK(BM_GameFrameInFlightHeard)
    ->Iterations(bench::Size(30, 1))
    ->Repetitions(bench::Size(5, 1));

}  // namespace

BENCHMARK_MAIN();
