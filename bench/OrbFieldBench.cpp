// A run of the game scene with the extra-orbs gadget (240 orbs laid out) in which the ball hits
// an orb every 10 frames: each hit bursts into cube particles that home in on the experience
// bar, with the burst bound as it is without the experience upgrade (20) and at its top level
// (60). Headless frames of 1/60 s at the game's 0.001 s physics step (about 17 steps a frame),
// timed one by one: the mean and the worst frame against the 60 Hz budget, and the peak count
// of live particles.
#include <benchmark/benchmark.h>

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <string>
#include <vector>

#include "BenchSize.h"
#include "content/Content.h"
#include "game/GameManager.h"
#include "orbs/CollectableSpawnManager.h"
#include "orbs/CreateCubeParticle.h"
#include "orbs/XpBar.h"
#include "platform/engine/Engine.h"
#include "platform/storage/MemoryStore.h"
#include "scene/GameScene.h"
#include "scene/OrbField.h"

namespace {

constexpr int kFrames = 900;
constexpr int kHitEveryFrames = 10;
constexpr float kFrame = 1.0f / 60.0f;
constexpr float kStep = 0.001f;  // the step the game runs at once the player has aimed
constexpr uint64_t kSeed = 11;

const Content& SharedContent() {
    static const ContentResult loaded = Content::Load();
    if (!loaded) {
        std::fprintf(stderr, "OrbFieldBench: %s\n", loaded.error().c_str());
        std::abort();
    }
    return *loaded.value();
}

/// Every kHitEveryFrames frames, brings the next orb of the field onto the resting ball, so
/// the ball's and the orb's own contact handling run as in play.
class Hitter : public Component {
  public:
    int hits = 0;

    void Start() override {
        spawner_ = CollectableSpawnManager::OrbSpawner();
        ball_ = scene().Find("Ball");
    }
    void Update() override {
        if (++frames_ % kHitEveryFrames != 0) return;
        CollectableSpawnManager* spawner = spawner_.get();
        GameObject* ball = ball_.get();
        if (!spawner || !ball) return;
        // A level-up lays out a new batch in a fresh list, while the orbs of earlier batches
        // stay in the field: they are all taken in turn, so a small batch thinned by touching
        // orbs cannot run the hits dry.
        if (spawner->GoalPositions.size() != registered_) {
            registered_ = spawner->GoalPositions.size();
            field_.insert(field_.end(), spawner->allCopies.begin(), spawner->allCopies.end());
        }
        while (next_ < field_.size()) {
            GameObject* orb = field_[next_++].get();
            if (!orb || orb->destroyed()) continue;
            orb->transform().SetPosition(ball->transform().position());
            ++hits;
            return;
        }
    }

  private:
    Ref<CollectableSpawnManager> spawner_;
    Ref<GameObject> ball_;
    size_t registered_ = 0;               // every layout registers its points
    std::vector<Ref<GameObject>> field_;  // every layout's copies, in layout order
    size_t next_ = 0;
    int frames_ = 0;
};

struct RunStats {
    double seconds = 0.0;  // the frames' own time
    double worst = 0.0;    // the slowest frame
    int peakParticles = 0;
    int orbsAfterLayout = 0;
    int hits = 0;
    float xp = 0.0f;
    int levels = 0;
};

int CountTagged(const Scene& scene, const char* tag) {
    int n = 0;
    for (const auto& o : scene.objects())
        if (o->CompareTag(tag) && !o->destroyed()) ++n;
    return n;
}

RunStats Run(int addingAmount) {
    using Clock = std::chrono::steady_clock;
    RunStats stats;
    XpBar::Xp = 0.0f;
    CreateCubeParticle::AddingAmount = addingAmount;
    auto store = std::make_unique<MemoryStore>();
    store->SetInt("MoreOrbs", 200);
    EngineConfig config;
    config.seed = kSeed;
    config.store = std::move(store);
    Engine engine(std::move(config));
    engine.time().SetFixedDeltaTime(kStep);
    Hitter* hitter = nullptr;
    engine.scenes().Register(0, [&](Scene& s) {
        const Content& content = SharedContent();
        GameScene::Build(s, content);
        hitter = &s.CreateObject("Hitter").AddComponent<Hitter>();
    });
    engine.LoadFirstScene(0);
    for (int i = 0; i < kFrames; ++i) {
        const auto start = Clock::now();
        engine.RunFrame(kFrame);
        const double frame = std::chrono::duration<double>(Clock::now() - start).count();
        stats.seconds += frame;
        stats.worst = std::max(stats.worst, frame);
        // Counted between frames, outside the timing.
        stats.peakParticles = std::max(stats.peakParticles, CountTagged(engine.scene(), "Xp"));
        if (i == 1) stats.orbsAfterLayout = CountTagged(engine.scene(), "Collectable");
    }
    stats.hits = hitter->hits;
    stats.levels = GameManager::instance ? GameManager::instance->LevelCount - 1 : 0;
    stats.xp = XpBar::Xp;
    XpBar::Xp = 0.0f;
    CreateCubeParticle::AddingAmount = 20;
    return stats;
}

void BM_OrbFieldRun(benchmark::State& state) {
    RunStats last;
    double seconds = 0.0, worst = 0.0;
    for (auto _ : state) {
        last = Run(static_cast<int>(state.range(0)));
        state.SetIterationTime(last.seconds);
        seconds += last.seconds;
        worst = std::max(worst, last.worst);
    }
    const double frames = static_cast<double>(kFrames) * static_cast<double>(state.iterations());
    const double fps = frames / seconds;
    state.counters["fps"] = fps;
    state.counters["margin"] = fps / 60.0;  // times the 60 Hz budget
    state.counters["worstFrameMs"] = worst * 1000.0;
    state.counters["peakParticles"] = last.peakParticles;
    state.counters["orbsAtStart"] = last.orbsAfterLayout;
    state.counters["hits"] = last.hits;
    state.counters["xp"] = last.xp;
    state.counters["levels"] = last.levels;
    // Touching orbs remove each other, so the column holds fewer than it lays out; a run that
    // could not keep a hit every 10 frames for most of its length measures too little.
    if (last.hits < kFrames / kHitEveryFrames * 9 / 10)
        state.SkipWithError(
            ("the field ran out of orbs after " + std::to_string(last.hits) + " hits").c_str());
}
BENCHMARK(BM_OrbFieldRun)
    ->ArgName("AddingAmount")
    ->Arg(20)
    ->Arg(60)
    ->UseManualTime()
    ->Unit(benchmark::kMillisecond)
    ->Iterations(bench::Size(3, 1));

// A reload of the scene with the extra-orbs gadget's 240 orbs in play, from the request to the end
// of the new scene's first frame (the spawners lay out there): the old scene goes, the builder runs
// again on the content loaded at start-up (never parsed again), and the field is laid out afresh.
void BM_SceneReloadExtraOrbs(benchmark::State& state) {
    using Clock = std::chrono::steady_clock;
    auto store = std::make_unique<MemoryStore>();
    store->SetInt("MoreOrbs", 200);
    EngineConfig config;
    config.seed = kSeed;
    config.store = std::move(store);
    Engine engine(std::move(config));
    engine.time().SetFixedDeltaTime(kStep);
    int builds = 0;
    engine.scenes().Register(0, [&](Scene& s) {
        GameScene::Build(s, SharedContent());
        ++builds;
    });
    engine.LoadFirstScene(0);
    for (int i = 0; i < 5; ++i) engine.RunFrame(kFrame);
    int orbs = 0;
    for (auto _ : state) {
        const auto start = Clock::now();
        engine.scenes().LoadScene(0);
        engine.RunFrame(kFrame);  // the old scene goes and the new one is built at its end
        engine.RunFrame(kFrame);  // its first frame: Start, the layout
        state.SetIterationTime(std::chrono::duration<double>(Clock::now() - start).count());
        state.PauseTiming();
        orbs = CollectableSpawnManager::OrbSpawner()
                   ? static_cast<int>(CollectableSpawnManager::OrbSpawner()->allCopies.size())
                   : 0;
        for (int i = 0; i < 3; ++i) engine.RunFrame(kFrame);
        state.ResumeTiming();
    }
    state.counters["orbsLaidOut"] = orbs;
    state.counters["builds"] = builds;
}
BENCHMARK(BM_SceneReloadExtraOrbs)
    ->UseManualTime()
    ->Unit(benchmark::kMillisecond)
    ->Iterations(bench::Size(40, 1));

}  // namespace

BENCHMARK_MAIN();
