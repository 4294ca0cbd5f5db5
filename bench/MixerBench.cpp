// What the audio thread costs: one device block of 512 samples with the game's dozen sources
// playing (pitched, looping) through the master low-pass filter, gliding or settled. The audio
// callback must never allocate: allocations per block are counted.
#include <benchmark/benchmark.h>

#include <atomic>
#include <cmath>
#include <cstdlib>
#include <memory>
#include <new>
#include <vector>

#include "platform/audio/AudioLowPassFilter.h"
#include "platform/audio/AudioSource.h"
#include "platform/null/NullAudioDevice.h"
#include "support/AllocationCounter.h"
#include "support/TestEngine.h"

namespace {

void BM_MixerBlock(benchmark::State& state) {
    const int sources = static_cast<int>(state.range(0));
    const bool gliding = state.range(1) != 0;
    TestEngine t;
    t.Load([](Scene&) {});
    std::vector<float> tone(44100);
    for (size_t i = 0; i < tone.size(); ++i)
        tone[i] = 0.1f * std::sin(0.05f * static_cast<float>(i));
    auto clip = std::make_shared<AudioClip>("tone", 44100, std::move(tone));
    GameObject& manager = t.scene().CreateObject("AudioManager");
    for (int i = 0; i < sources; ++i)
        manager
            .AddComponent<AudioSource>(AudioSourceDef{
                .clip = clip, .pitch = 0.5f + 0.1f * static_cast<float>(i), .loop = true})
            .Play();
    auto& filter = t.scene().CreateObject("LowPass").AddComponent<AudioLowPassFilter>(300.0f);
    NullAudioDevice device;
    device.Open(t.engine().mixer());
    std::vector<float> block(512);
    bool open = false;
    const long before = g_allocations.load();
    for (auto _ : state) {
        if (gliding) {
            // Flip between muffled and open every block: the filter is always on its way.
            filter.SetCutoffFrequency(open ? 300.0f : 22000.0f);
            open = !open;
        }
        device.Render(block.data(), static_cast<int>(block.size()));
        benchmark::DoNotOptimize(block.data());
    }
    state.counters["allocs/block"] =
        benchmark::Counter(static_cast<double>(g_allocations.load() - before) /
                           static_cast<double>(state.iterations()));
    // Seconds of sound mixed per second of work: how many times faster than real time.
    state.counters["x realtime"] = benchmark::Counter(
        static_cast<double>(state.iterations()) * 512.0 / 44100.0, benchmark::Counter::kIsRate);
}
BENCHMARK(BM_MixerBlock)->Args({12, 0})->Args({12, 1})->Args({64, 0});

}  // namespace

BENCHMARK_MAIN();
