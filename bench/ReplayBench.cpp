// What replays cost: recording one frame beside the game frame it records (time, and heap
// allocations in a steady frame), the size of a run's replay per minute of play, and how much
// faster than real time the verifier plays a run again. The runs are the bot's, through the
// whole game scene at the game's 0.001 s physics step.
#include <benchmark/benchmark.h>

#include <chrono>
#include <ctime>
#include <memory>

#include "BenchSize.h"
#include "platform/input/InputTap.h"
#include "session/AutoPlayer.h"
#include "session/ReplayRecorder.h"
#include "session/ReplayVerifier.h"
#include "support/AllocationCounter.h"
#include "support/GameSession.h"

namespace {

using Clock = std::chrono::steady_clock;

/// The game scene with the bot playing and the recorder taking every frame.
struct BotSession {
    explicit BotSession(uint64_t seed) : engine(Config(seed)) {
        recorder = std::make_unique<ReplayRecorder>(engine, GameSession::SharedContent(), *tap);
        bot = std::make_unique<AutoPlayer>(*input);
        engine.scenes().Register(0, [this](Scene& scene) {
            recorder->BeforeBuild();
            GameScene::Build(scene, GameSession::SharedContent());
        });
        engine.LoadFirstScene(0);
        recorder->Begin(0);
    }
    EngineConfig Config(uint64_t seed) {
        EngineConfig config;
        config.seed = seed;
        auto scripted = std::make_unique<ScriptedInput>();
        input = scripted.get();
        auto t = std::make_unique<InputTap>(std::move(scripted));
        tap = t.get();
        config.input = std::move(t);
        return config;
    }

    ScriptedInput* input = nullptr;
    InputTap* tap = nullptr;
    Engine engine;
    std::unique_ptr<ReplayRecorder> recorder;
    std::unique_ptr<AutoPlayer> bot;
    uint64_t frame = 0;
};

constexpr float kFrame = 1.0f / 60.0f;

void BM_RecordingBesideTheGameFrame(benchmark::State& state) {
    BotSession s(3);
    double game = 0.0, record = 0.0;
    long frames = 0, allocations = 0, boundaries = 0;
    for (auto _ : state) {
        s.bot->BeforeFrame(s.engine);
        // Before the frame: a reload happens at its end, and the recorder starts a run after it.
        const int loads = s.engine.scenes().loadCount();
        const auto a = Clock::now();
        s.engine.RunFrame(kFrame);
        const auto b = Clock::now();
        const long before = g_allocations.load();
        const int runs = s.recorder->runs();
        s.recorder->AfterFrame(++s.frame);
        // A run's seal (the compressed file) and the next one's start (its loadout) allocate
        // once a run; the steady frames between are what must not.
        if (runs == s.recorder->runs() && loads == s.engine.scenes().loadCount())
            allocations += g_allocations.load() - before;
        else
            ++boundaries;
        const auto c = Clock::now();
        game += std::chrono::duration<double>(b - a).count();
        record += std::chrono::duration<double>(c - b).count();
        ++frames;
    }
    state.counters["game_us"] = 1e6 * game / static_cast<double>(frames);
    state.counters["record_us"] = 1e6 * record / static_cast<double>(frames);
    state.counters["record_pct"] = 100.0 * record / game;
    state.counters["steady_allocs_per_frame"] =
        static_cast<double>(allocations) / static_cast<double>(frames - boundaries);
    state.counters["runs"] = s.recorder->runs();
}
BENCHMARK(BM_RecordingBesideTheGameFrame)->Iterations(bench::Size(20000, 5));

/// One bot run to its game over, recorded.
struct RecordedRun {
    std::string bytes;
    int level = 0;
    double seconds = 0.0;
};

RecordedRun BotRun(uint64_t seed) {
    BotSession s(seed);
    const int cap = bench::Size(60 * 60 * 10, 120);
    for (int i = 0; i < cap && s.recorder->runs() == 0; ++i) {
        s.bot->BeforeFrame(s.engine);
        s.engine.RunFrame(kFrame);
        s.recorder->AfterFrame(++s.frame);
    }
    RecordedRun run{s.recorder->lastRun(), s.recorder->lastLevel(), 0.0};
    const Expected<Replay> replay = Replay::Decode(run.bytes);
    // A smoke run's bot may not reach its game over: a second of play keeps the figures finite.
    run.seconds = replay ? replay->Seconds() : 1.0;
    return run;
}

void BM_VerifyABotRun(benchmark::State& state) {
    const RecordedRun run = BotRun(static_cast<uint64_t>(state.range(0)));
    const ReplayVerifier verifier(std::make_shared<const Content>(GameSession::SharedContent()));
    double took = 0.0, cpu = 0.0;
    long verified = 0, iterations = 0;
    for (auto _ : state) {
        const auto a = Clock::now();
        const std::clock_t c = std::clock();
        const VerifyResult r = verifier.Verify({run.bytes, run.level, false});
        cpu += static_cast<double>(std::clock() - c) / CLOCKS_PER_SEC;
        took += std::chrono::duration<double>(Clock::now() - a).count();
        verified += r.verified ? 1 : 0;
        ++iterations;
    }
    const double perRun = took / static_cast<double>(iterations);
    state.counters["play_s"] = run.seconds;
    state.counters["level"] = run.level;
    state.counters["verified"] = static_cast<double>(verified) / static_cast<double>(iterations);
    state.counters["x_real_time"] = run.seconds / perRun;
    // On a shared machine the wall clock counts other processes' time too.
    state.counters["x_real_time_cpu"] = run.seconds * static_cast<double>(iterations) / cpu;
    state.counters["ms_per_minute"] = 1e3 * perRun * 60.0 / run.seconds;
    state.counters["bytes"] = static_cast<double>(run.bytes.size());
    state.counters["bytes_per_minute"] = static_cast<double>(run.bytes.size()) * 60.0 / run.seconds;
}
BENCHMARK(BM_VerifyABotRun)
    ->Arg(1)
    ->Arg(2)
    ->Arg(3)
    ->Iterations(bench::Size(3, 1))
    ->Unit(benchmark::kMillisecond);

}  // namespace

BENCHMARK_MAIN();
