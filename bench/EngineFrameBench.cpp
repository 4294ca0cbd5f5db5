// The engine's own cost per frame: 1,000 objects, each with one component whose Update does
// next to nothing, stepped through Engine::RunFrame with no physics and no renderer.
#include <benchmark/benchmark.h>

#include "platform/engine/Engine.h"

namespace {

class Ticker : public Component {
  public:
    void Update() override { ++ticks_; }
    int ticks() const { return ticks_; }

  private:
    int ticks_ = 0;
};

void BM_EngineFrame1000Components(benchmark::State& state) {
    Engine engine;
    const auto objects = static_cast<int>(state.range(0));
    Ticker* last = nullptr;
    engine.scenes().Register(0, [objects, &last](Scene& scene) {
        for (int i = 0; i < objects; ++i)
            last = &scene.CreateObject("Ticker").AddComponent<Ticker>();
    });
    engine.LoadFirstScene(0);
    engine.RunFrame(1.0f / 60.0f);  // Start runs in the first frame; measure the steady state
    const int before = last->ticks();
    for (auto _ : state) engine.RunFrame(1.0f / 60.0f);
    if (last->ticks() - before != static_cast<int>(state.iterations()))
        state.SkipWithError("not every Update ran");
    state.SetItemsProcessed(state.iterations() * objects);
}
BENCHMARK(BM_EngineFrame1000Components)->Arg(1000)->Unit(benchmark::kMicrosecond);

}  // namespace

BENCHMARK_MAIN();
