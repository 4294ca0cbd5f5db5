// Start-up cost of the game's sounds: rendering every sound of the shipped content, as the
// game does on a background thread before the first run, and each sound on its own.
#include <benchmark/benchmark.h>

#include <cstdio>
#include <cstdlib>

#include "content/Content.h"

namespace {

const Content& Shipped() {
    static const ContentResult loaded = Content::Load();
    if (!loaded) {
        std::fprintf(stderr, "%s\n", loaded.error().c_str());
        std::exit(1);
    }
    return *loaded.value();
}

void BM_RenderAllSounds(benchmark::State& state) {
    const Content& content = Shipped();
    const int rate = static_cast<int>(state.range(0));
    size_t samples = 0;
    for (auto _ : state) {
        samples = 0;
        for (const SoundEntry& sound : content.sounds) {
            std::vector<float> clip = sound.Render(rate);
            samples += clip.size();
            benchmark::DoNotOptimize(clip.data());
        }
    }
    state.counters["samples"] = static_cast<double>(samples);
    state.counters["audio_s"] = static_cast<double>(samples) / rate;
}
BENCHMARK(BM_RenderAllSounds)->Arg(44100)->Arg(48000)->Unit(benchmark::kMillisecond);

void BM_RenderSound(benchmark::State& state) {
    const SoundEntry& sound = Shipped().sounds.at(static_cast<size_t>(state.range(0)));
    state.SetLabel(sound.name);
    for (auto _ : state) {
        std::vector<float> clip = sound.Render(44100);
        benchmark::DoNotOptimize(clip.data());
    }
}
BENCHMARK(BM_RenderSound)->DenseRange(0, 5)->Unit(benchmark::kMillisecond);

void BM_LoadContent(benchmark::State& state) {
    for (auto _ : state) {
        ContentResult loaded = Content::Load();
        benchmark::DoNotOptimize(loaded);
    }
}
BENCHMARK(BM_LoadContent)->Unit(benchmark::kMillisecond);

}  // namespace

BENCHMARK_MAIN();
