// How the bot's runs fare through the whole game scene: over many seeded runs (one fresh session
// per seed, played from the first press until game over or a cap), the median run length and
// level, what each run died of (a border, a black hole, a missile, a triangle), the share of run
// time the ball drifts with no launch left, waiting for a border, and the share of laid-out orbs
// that vanish within moments of their layout without the ball touching them. With the shipped
// hazards, with none, and with the 20 orbs the field had before its layout kept clear of them. A
// question of play, not of speed: the field's bounds, orb count and layout are tuned against these
// figures, and the time is a by-product.
#include <benchmark/benchmark.h>

#include <algorithm>
#include <string>
#include <vector>

#include "BenchSize.h"
#include "ball/BallController.h"
#include "game/GameManager.h"
#include "orbs/CollectableSpawnManager.h"
#include "platform/physics/Collider2D.h"
#include "session/AutoPlayer.h"
#include "support/GameSession.h"

namespace {

constexpr int kFps = 60;
// Five minutes of play at most; a run still alive then counts as unfinished.
int RunCap() { return bench::Size(kFps * 60 * 5, 600); }
// A bot that has not started a run after this long never will.
int StartCap() { return bench::Size(kFps * 60, 300); }
// An orb gone this soon after its layout was laid where it could not live: a pull eats in half
// a second, a triangle's edge sweeps round in under two.
constexpr int kSpawnWindow = 2 * kFps;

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

/// What became of one laid-out orb.
struct OrbFate {
    enum class By { Alive, Ball, Hazard, Orb };
    int laidOut = 0;
    int gone = -1;  // the frame it was destroyed in, or -1
    By by = By::Alive;
};

/// Rides on an orb and notes, in a record that outlives it, what touched it first and when it
/// went. An orb gone with no contact was pulled in by a black hole.
class OrbWitness : public Component {
  public:
    OrbWitness(std::vector<OrbFate>* fates, size_t index, const int* frame)
        : fates_(fates), index_(index), frame_(frame) {}
    void OnTriggerEnter2D(Collider2D& other) override {
        OrbFate& f = (*fates_)[index_];
        if (f.by != OrbFate::By::Alive) return;
        const GameObject& o = other.gameObject();
        if (o.CompareTag("Player"))
            f.by = OrbFate::By::Ball;
        else if (o.CompareTag("Collectable"))
            f.by = OrbFate::By::Orb;
        else if (o.CompareTag("Death") || o.CompareTag("TriCollider"))
            f.by = OrbFate::By::Hazard;
    }
    void OnDestroy() override {
        OrbFate& f = (*fates_)[index_];
        if (*frame_ < 0) return;  // the session is over: not the field's doing
        f.gone = *frame_;
        if (f.by == OrbFate::By::Alive) f.by = OrbFate::By::Hazard;
    }

  private:
    std::vector<OrbFate>* fates_;
    size_t index_;
    const int* frame_;
};

double Median(std::vector<double> v) {
    if (v.empty()) return 0.0;
    std::sort(v.begin(), v.end());
    const size_t n = v.size();
    return n % 2 ? v[n / 2] : 0.5 * (v[n / 2 - 1] + v[n / 2]);
}

/// The shipped content, without hazards when `hazards` is false, and with `orbs` orbs in the
/// first layout unless it is 0.
Content Variant(bool hazards, int orbs) {
    Content c = GameSession::SharedContent();
    if (!hazards) {
        c.hazards.blackHoles.clear();
        c.hazards.missileLaunchers.clear();
        c.hazards.triangles.clear();
    }
    if (orbs > 0) c.tunables.orbSpawner.numCopies = orbs;
    return c;
}

struct Totals {
    std::vector<double> seconds, levels;
    int deaths[6] = {};
    int notStarted = 0;
    double playing = 0.0, drifting = 0.0;
    int laidOut = 0, spawnLostHazard = 0, spawnLostOrb = 0;
};

void PlayOne(const Content& content, uint64_t seed, Totals& totals) {
    // Declared before the session, so that the orbs' witnesses outlive it.
    std::vector<OrbFate> fates;
    fates.reserve(4096);
    int frame = 0;
    GameSession g(nullptr, seed, content);
    g.Step();
    GameObject* ballObject = g.t.scene().Find("Ball");
    Cause cause = Cause::None;
    ballObject->AddComponent<DeathWitness>(&cause);
    Ref<BallController> ball = ballObject->GetComponent<BallController>();
    AutoPlayer bot(g.t.input());
    size_t registered = 0;
    // Each layout's copies get a witness as they appear.
    auto watchLayouts = [&] {
        const CollectableSpawnManager* spawner = CollectableSpawnManager::OrbSpawner();
        if (!spawner || spawner->GoalPositions.size() == registered) return;
        registered = spawner->GoalPositions.size();
        for (const Ref<GameObject>& copy : spawner->allCopies) {
            GameObject* orb = copy.get();
            if (!orb) continue;
            fates.push_back({.laidOut = frame});
            orb->AddComponent<OrbWitness>(&fates, fates.size() - 1, &frame);
        }
    };
    watchLayouts();

    const GameManager* gm = GameManager::instance.get();
    int started = -1;
    while (!gm->isGameover) {
        if (started < 0 && frame >= StartCap()) break;
        if (started >= 0 && frame - started >= RunCap()) break;
        bot.BeforeFrame(g.t.engine());
        g.Step();
        ++frame;
        watchLayouts();
        if (started < 0 && gm->isGameStarted) started = frame;
        if (started < 0 || gm->isGameover) continue;
        totals.playing += 1.0 / kFps;
        if (const BallController* b = ball.get(); b && b->Launch == 0 && !bot.aiming())
            totals.drifting += 1.0 / kFps;
    }
    const int end = frame;
    frame = -1;  // what the session's end destroys is not the field's doing

    if (started < 0) {
        ++totals.notStarted;
        return;
    }
    ++totals.deaths[static_cast<int>(gm->isGameover ? cause : Cause::None)];
    totals.seconds.push_back(static_cast<double>(end - started) / kFps);
    totals.levels.push_back(gm->LevelCount);
    for (const OrbFate& f : fates) {
        // Only layouts that had their whole window before the run ended.
        if (f.laidOut + kSpawnWindow > end) continue;
        ++totals.laidOut;
        if (f.gone < 0 || f.gone - f.laidOut > kSpawnWindow) continue;
        if (f.by == OrbFate::By::Hazard) ++totals.spawnLostHazard;
        if (f.by == OrbFate::By::Orb) ++totals.spawnLostOrb;
    }
}

void BM_AutoplayRuns(benchmark::State& state) {
    const Content content = Variant(state.range(0) != 0, static_cast<int>(state.range(2)));
    const int runs = bench::Size(static_cast<int>(state.range(1)), 2);
    Totals totals;
    for (auto _ : state) {
        totals = Totals{};
        for (int seed = 1; seed <= runs; ++seed)
            PlayOne(content, static_cast<uint64_t>(seed), totals);
    }
    auto share = [](double part, double whole) { return whole > 0.0 ? part / whole : 0.0; };
    state.counters["runs"] = runs;
    state.counters["orbs"] = content.tunables.orbSpawner.numCopies;
    state.counters["medianSeconds"] = Median(totals.seconds);
    state.counters["medianLevel"] = Median(totals.levels);
    state.counters["driftShare"] = share(totals.drifting, totals.playing);
    state.counters["diedBorder"] = totals.deaths[static_cast<int>(Cause::Border)];
    state.counters["diedBlackhole"] = totals.deaths[static_cast<int>(Cause::Blackhole)];
    state.counters["diedMissile"] = totals.deaths[static_cast<int>(Cause::Missile)];
    state.counters["diedTriangle"] = totals.deaths[static_cast<int>(Cause::Triangle)];
    state.counters["diedOther"] = totals.deaths[static_cast<int>(Cause::Other)];
    state.counters["unfinished"] = totals.deaths[static_cast<int>(Cause::None)];
    state.counters["notStarted"] = totals.notStarted;
    state.counters["spawnLostHazard"] = share(totals.spawnLostHazard, totals.laidOut);
    state.counters["spawnLostOrb"] = share(totals.spawnLostOrb, totals.laidOut);
}
// Arguments: hazards on (1) or off (0), the number of seeded runs, the orbs of the first layout
// (0: the content's count).
BENCHMARK(BM_AutoplayRuns)
    ->ArgNames({"hazards", "runs", "orbs"})
    ->Args({1, 200, 0})
    ->Args({0, 200, 0})
    ->Args({1, 200, 20})
    ->Iterations(1)
    ->Unit(benchmark::kSecond);

}  // namespace

BENCHMARK_MAIN();
