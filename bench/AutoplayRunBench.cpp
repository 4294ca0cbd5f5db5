// How a run plays out when the bot plays it: over 200 seeded autoplay runs of the shipped
// content, the median length of a run (seconds from the first launch to the ball's death) and
// the share of that time the ball drifts with no launch left, waiting for a border. The field's
// bounds and orb layout are tuned against these figures; the wall time is only a by-product.
#include <benchmark/benchmark.h>

#include <algorithm>
#include <vector>

#include "ball/BallController.h"
#include "game/GameManager.h"
#include "session/AutoPlayer.h"
#include "support/GameSession.h"

namespace {

constexpr int kRuns = 200;
constexpr int kFrameCap = 60 * 180;

struct RunFigures {
    double seconds = 0.0;
    double drifting = 0.0;
};

RunFigures PlayOne(uint64_t seed) {
    GameSession g(nullptr, seed);
    AutoPlayer bot(g.t.input());
    RunFigures run;
    Ref<GameObject> ball = g.t.scene().Find("Ball");
    bool started = false;
    for (int frame = 0; frame < kFrameCap; ++frame) {
        bot.BeforeFrame(g.t.engine());
        g.Step();
        const GameManager* gm = GameManager::instance.get();
        GameObject* b = ball.get();
        if (!b) break;
        started = started || (gm && gm->isGameStarted);
        if (!started) continue;
        const double dt = 1.0 / 60.0;
        run.seconds += dt;
        const BallController* controller = b->GetComponent<BallController>();
        if (controller && controller->Launch == 0 && !bot.aiming()) run.drifting += dt;
    }
    return run;
}

void BM_AutoplayRuns(benchmark::State& state) {
    std::vector<double> lengths;
    double total = 0.0, drifting = 0.0;
    for (auto _ : state) {
        lengths.clear();
        total = drifting = 0.0;
        for (int seed = 1; seed <= kRuns; ++seed) {
            const RunFigures run = PlayOne(static_cast<uint64_t>(seed));
            lengths.push_back(run.seconds);
            total += run.seconds;
            drifting += run.drifting;
        }
    }
    std::sort(lengths.begin(), lengths.end());
    const size_t n = lengths.size();
    state.counters["median_run_s"] = n ? 0.5 * (lengths[(n - 1) / 2] + lengths[n / 2]) : 0.0;
    state.counters["drift_share"] = total > 0.0 ? drifting / total : 0.0;
}
BENCHMARK(BM_AutoplayRuns)->Iterations(1)->Unit(benchmark::kSecond);

}  // namespace

BENCHMARK_MAIN();
