// How the bot's runs fare through the whole game scene, with the shipped hazards and with none:
// over many seeded runs (one fresh session per seed, played until game over or a cap), the
// median run length and level, and what each run died of (a border, a black hole, a missile, a
// triangle). A question of play, not of speed: the time per run is only how long it took.
#include <benchmark/benchmark.h>

#include <algorithm>
#include <string>
#include <vector>

#include "BenchSize.h"
#include "game/GameManager.h"
#include "platform/physics/Collider2D.h"
#include "session/AutoPlayer.h"
#include "support/GameSession.h"

namespace {

// Five minutes of play at most; a run still alive then counts as unfinished.
int FrameCap() { return bench::Size(60 * 60 * 5, 600); }

enum class Cause { Border, Blackhole, Missile, Triangle, Other, None };

/// Notes the first "Death" area the ball touches in `*cause`, which outlives the ball.
class DeathWitness : public Component {
  public:
    explicit DeathWitness(Cause* cause) : cause_(cause) {}
    void OnTriggerEnter2D(Collider2D& other) override {
        const GameObject& o = other.gameObject();
        if (*cause_ != Cause::None || !o.CompareTag("Death")) return;
        const std::string& name = o.name();
        *cause_ = name == "DeathBorder" ? Cause::Border
                  : name == "Blackhole" ? Cause::Blackhole
                  : name == "Missle"    ? Cause::Missile
                  : name == "TriEdge"   ? Cause::Triangle
                                        : Cause::Other;
    }

  private:
    Cause* cause_;
};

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

double Median(std::vector<double> v) {
    if (v.empty()) return 0.0;
    std::sort(v.begin(), v.end());
    const size_t n = v.size();
    return n % 2 ? v[n / 2] : 0.5 * (v[n / 2 - 1] + v[n / 2]);
}

void BM_AutoplayRuns(benchmark::State& state) {
    const bool hazards = state.range(0) != 0;
    const int runs = bench::Size(static_cast<int>(state.range(1)), 2);
    const Content& content = hazards ? GameSession::SharedContent() : NoHazards();
    std::vector<double> seconds, levels;
    int deaths[6] = {};
    for (auto _ : state) {
        for (int seed = 1; seed <= runs; ++seed) {
            GameSession g(nullptr, static_cast<uint64_t>(seed), content);
            g.Step();
            Cause cause = Cause::None;
            g.t.scene().Find("Ball")->AddComponent<DeathWitness>(&cause);
            AutoPlayer bot(g.t.input());
            int frame = 1;
            while (frame < FrameCap() && !GameManager::instance->isGameover) {
                bot.BeforeFrame(g.t.engine());
                g.Step();
                ++frame;
            }
            const bool over = GameManager::instance->isGameover;
            ++deaths[static_cast<int>(over ? cause : Cause::None)];
            seconds.push_back(static_cast<double>(frame) / 60.0);
            levels.push_back(GameManager::instance->LevelCount);
        }
    }
    state.counters["runs"] = static_cast<double>(seconds.size());
    state.counters["medianSeconds"] = Median(seconds);
    state.counters["medianLevel"] = Median(levels);
    state.counters["diedBorder"] = deaths[static_cast<int>(Cause::Border)];
    state.counters["diedBlackhole"] = deaths[static_cast<int>(Cause::Blackhole)];
    state.counters["diedMissile"] = deaths[static_cast<int>(Cause::Missile)];
    state.counters["diedTriangle"] = deaths[static_cast<int>(Cause::Triangle)];
    state.counters["diedOther"] = deaths[static_cast<int>(Cause::Other)];
    state.counters["unfinished"] = deaths[static_cast<int>(Cause::None)];
}
// Arguments: hazards on (1) or off (0), the number of seeded runs.
BENCHMARK(BM_AutoplayRuns)
    ->ArgNames({"hazards", "runs"})
    ->Args({1, 200})
    ->Args({0, 200})
    ->Iterations(1)
    ->Unit(benchmark::kSecond);

}  // namespace

BENCHMARK_MAIN();
