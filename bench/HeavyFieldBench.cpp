// The heavy field through the engine (objects, components, fixed steps, trigger delivery) and
// the same bodies and steps on the bare physics library, with the cost of the engine over it.
// The bare run is the one place outside the engine's physics module that talks to the library
// directly: it is the yardstick.
#include <benchmark/benchmark.h>
#include <box2d/box2d.h>

#include <cstdio>
#include <map>
#include <string>
#include <vector>

#include "BenchSize.h"
#include "platform/device/Random.h"
#include "platform/engine/Engine.h"
#include "support/HeavyField.h"

namespace {

// Goes to both the engine's config and the bare field's generator, so changing it here changes
// both runs together.
constexpr uint64_t kSeed = 7;

// Times the frame loop alone: the timer is paused while the engine and scene are built and again
// while they are destroyed. A null `state` runs the same field untimed.
heavy::Stats RunEngine(benchmark::State* state) {
    heavy::Stats stats;
    if (state) state->PauseTiming();
    {
        EngineConfig config;
        config.seed = kSeed;
        Engine engine(std::move(config));
        engine.time().SetFixedDeltaTime(heavy::kStep);
        // The scene fills `stats` by reference, so `stats` is declared outside the block and
        // outlives the engine.
        engine.scenes().Register(0, [&](Scene& s) { heavy::Build(s, stats); });
        engine.LoadFirstScene(0);
        if (state) state->ResumeTiming();
        for (int i = 0; i < heavy::kFrames; ++i) engine.RunFrame(heavy::kFrame);
        if (state) state->PauseTiming();
    }
    // The timer has to be running when the benchmark loop's iteration ends, because the library
    // stops it itself after the last one.
    if (state) state->ResumeTiming();
    return stats;
}

// The same field on the bare library, frame by frame in the engine's order: new particles get
// their burst impulse, fixed steps with contacts handled after each, homing impulses and
// bursts, the homing switch 0.3 s after a particle started, then the absorbed are removed.
class BareField : public b2ContactListener {
  public:
    enum class Kind : uintptr_t { Orb = 1, Ball, Particle, Sink };

    // Gravity is set on the world, but the dynamic bodies have a gravity scale of 0, so it moves
    // none of them. The world keeps a pointer to this object as its listener, so a field must stay
    // where it was built.
    BareField() : world_(b2Vec2(0.0f, -9.81f)), random_(kSeed) {
        world_.SetContactListener(this);
        contacts_.reserve(256);
        ball_ = Circle(heavy::kBallStart, heavy::kBallRadius, false, Kind::Ball);
        ball_->SetLinearVelocity({heavy::kBallVelocity.x, heavy::kBallVelocity.y});
        for (int i = 0; i < heavy::kOrbCount; ++i)
            Circle(heavy::OrbPosition(i), heavy::kOrbRadius, true, Kind::Orb);
        b2BodyDef def;
        def.position = {heavy::kSinkCentre.x, heavy::kSinkCentre.y};
        b2Body* sink = world_.CreateBody(&def);
        b2PolygonShape box;
        // SetAsBox takes half extents: a sink 4 wide and 2 high would be passed as 2 and 1.
        box.SetAsBox(heavy::kSinkSize.x / 2, heavy::kSinkSize.y / 2);
        Fixture(sink, box, true, Kind::Sink);
    }

    // Runs inside world_.Step, while the world is locked, so it just records the pair; Run counts
    // it after the step. Pairs without a sensor are dropped.
    void BeginContact(b2Contact* c) override {
        if (c->GetFixtureA()->IsSensor() || c->GetFixtureB()->IsSensor())
            contacts_.push_back({c->GetFixtureA(), c->GetFixtureB()});
    }

    heavy::Stats Run() {
        for (int frame = 1; frame <= heavy::kFrames; ++frame) {
            // The clock advances first, so a particle started in this frame takes this frame's
            // time as its start.
            time_ += static_cast<double>(heavy::kFrame);
            for (Particle& p : particles_) {
                if (p.started) continue;
                p.started = true;
                p.start = time_;
                // Two statements fix the order of the draws; as arguments of one call, their order
                // would be unspecified and a seed could give different bursts.
                const float a = random_.Range(-10.0f, 10.0f);
                const float b = random_.Range(-10.0f, 10.0f);
                p.body->ApplyLinearImpulseToCenter(heavy::kBurstImpulse * b2Vec2(a, b), true);
            }
            accumulator_ += static_cast<double>(heavy::kFrame);
            const double step = static_cast<double>(heavy::kStep);
            // The tolerance of a millionth of a step keeps rounding from delaying a due step by a
            // frame. With a step of 0.01 and 0.009999995 accumulated, adding 0.00000001 passes the
            // test and the step runs.
            while (accumulator_ + step * 1e-6 >= step) {
                accumulator_ -= step;
                contacts_.clear();
                world_.Step(heavy::kStep, 8, 3);
                // Each pair is counted from both sides, since either fixture may own a counter:
                // ball on orb adds one to each, orb on orb adds two to the orbs.
                for (const auto& [a, b] : contacts_) {
                    Count(a, b);
                    Count(b, a);
                }
            }
            // A step taken through the tolerance leaves a tiny negative remainder, -0.000000005 in
            // the example above, which is dropped here.
            if (accumulator_ < 0.0) accumulator_ = 0.0;
            for (Particle& p : particles_) {
                if (!p.homing) continue;
                const b2Vec2 d =
                    b2Vec2(heavy::kSinkCentre.x, heavy::kSinkCentre.y) - p.body->GetPosition();
                const float length = d.Length();
                // Dividing by the length makes the impulse equally strong at any distance: an
                // offset of (3, 4) gives 0.6 and 0.8 of it. At the centre there is no direction,
                // and the division would be by zero.
                if (length > 1e-5f)
                    p.body->ApplyLinearImpulseToCenter({heavy::kHomingImpulse * d.x / length,
                                                        heavy::kHomingImpulse * d.y / length},
                                                       true);
            }
            if (frame % heavy::kBurstEveryFrames == 0) {
                const int n = random_.Range(heavy::kBurstMin, heavy::kBurstMax);
                const b2Vec2 at = ball_->GetPosition();
                for (int i = 0; i < n; ++i) {
                    Particle p;
                    p.body = Box({at.x, at.y});
                    particles_.push_back(p);
                }
                stats_.particlesSpawned += n;
            }
            // The homing loop has already run, so a particle switched here gets its first pull
            // next frame, from rest. Those just spawned are not started yet and are skipped.
            for (Particle& p : particles_) {
                if (p.started && !p.homing &&
                    time_ >= p.start + static_cast<double>(heavy::kHomingDelay)) {
                    p.body->SetLinearVelocity(b2Vec2_zero);
                    p.homing = true;
                }
            }
            // Bodies go only here, after the steps: Box2D forbids destroying them during one, and
            // `contacts_` holds raw fixture pointers until its pairs are counted. The predicate
            // may destroy because it is applied exactly once per element.
            std::erase_if(particles_, [this](const Particle& p) {
                if (!p.absorbed) return false;
                world_.DestroyBody(p.body);
                return true;
            });
        }
        return stats_;
    }

  private:
    // The world owns `body`; `start` means nothing until `started` is set. A particle can be
    // absorbed before it is homing.
    struct Particle {
        b2Body* body = nullptr;
        double start = 0.0;
        bool started = false;
        bool homing = false;
        bool absorbed = false;
    };

    static Kind KindOf(b2Fixture* f) { return static_cast<Kind>(f->GetUserData().pointer); }

    // Counts for `self` alone; the caller swaps the arguments for the other side. An absorbed
    // particle stays in the list until the frame ends, so the flag stops a second touch in a later
    // step from counting twice.
    void Count(b2Fixture* self, b2Fixture* other) {
        switch (KindOf(self)) {
            case Kind::Orb:
                ++stats_.orbContacts;
                break;
            case Kind::Ball:
                ++stats_.ballContacts;
                break;
            case Kind::Sink:
                if (KindOf(other) == Kind::Particle) {
                    b2Body* body = other->GetBody();
                    for (Particle& p : particles_) {
                        if (p.body == body && !p.absorbed) {
                            p.absorbed = true;
                            ++stats_.particlesAbsorbed;
                        }
                    }
                }
                break;
            case Kind::Particle:
                break;
        }
    }

    void Fixture(b2Body* body, const b2Shape& shape, bool sensor, Kind kind) {
        b2FixtureDef def;
        def.shape = &shape;
        def.density = 0.0f;
        def.isSensor = sensor;
        def.userData.pointer = static_cast<uintptr_t>(kind);
        body->CreateFixture(&def);
        // Mass 1 whatever the size, as the engine gives its bodies.
        b2MassData mass;
        mass.mass = 1.0f;
        mass.center = b2Vec2_zero;
        // Zero inertia means that contacts never spin a body.
        mass.I = 0.0f;
        body->SetMassData(&mass);
    }

    b2Body* Circle(glm::vec2 at, float radius, bool sensor, Kind kind) {
        b2BodyDef def;
        def.type = b2_dynamicBody;
        def.position = {at.x, at.y};
        def.gravityScale = 0.0f;
        b2Body* body = world_.CreateBody(&def);
        b2CircleShape circle;
        circle.m_radius = radius;
        Fixture(body, circle, sensor, kind);
        return body;
    }

    b2Body* Box(glm::vec2 at) {
        b2BodyDef def;
        def.type = b2_dynamicBody;
        def.position = {at.x, at.y};
        def.gravityScale = 0.0f;
        b2Body* body = world_.CreateBody(&def);
        b2PolygonShape box;
        box.SetAsBox(heavy::kParticleSize / 2, heavy::kParticleSize / 2);
        Fixture(body, box, true, Kind::Particle);
        return body;
    }

    b2World world_;
    SeededRandom random_;
    b2Body* ball_ = nullptr;
    std::vector<Particle> particles_;
    std::vector<std::pair<b2Fixture*, b2Fixture*>> contacts_;
    heavy::Stats stats_;
    double time_ = 0.0;
    double accumulator_ = 0.0;
};

// Shows the counts of the last iteration, so the work done by the two benchmarks can be compared
// beside their times.
void Report(benchmark::State& state, const heavy::Stats& s) {
    state.counters["orbContacts"] = s.orbContacts;
    state.counters["ballContacts"] = s.ballContacts;
    state.counters["spawned"] = s.particlesSpawned;
    state.counters["absorbed"] = s.particlesAbsorbed;
}

void BM_HeavyFieldEngine(benchmark::State& state) {
    heavy::Stats stats;
    for (auto _ : state) stats = RunEngine(&state);
    Report(state, stats);
}

// The field is built and freed with the timer paused, as in the engine's run, so both time just
// their frames.
void BM_HeavyFieldBox2D(benchmark::State& state) {
    heavy::Stats stats;
    for (auto _ : state) {
        state.PauseTiming();
        auto field = std::make_unique<BareField>();
        state.ResumeTiming();
        stats = field->Run();
        state.PauseTiming();
        field.reset();
        state.ResumeTiming();
    }
    Report(state, stats);
}

BENCHMARK(BM_HeavyFieldEngine)
    ->Unit(benchmark::kMillisecond)
    ->Repetitions(bench::Size(5, 1))
    ->ReportAggregatesOnly(true);
BENCHMARK(BM_HeavyFieldBox2D)
    ->Unit(benchmark::kMillisecond)
    ->Repetitions(bench::Size(5, 1))
    ->ReportAggregatesOnly(true);

// Keeps the medians, to print the engine's cost over the bare library at the end.
class MedianReporter : public benchmark::ConsoleReporter {
  public:
    std::map<std::string, double> medians;  // milliseconds per 600-frame run
    void ReportRuns(const std::vector<Run>& runs) override {
        // The key is the bare function name, without the suffix for repetitions, so main can look
        // it up. The time comes in the benchmark's own unit, which must stay milliseconds for the
        // printed line to be right.
        for (const Run& r : runs)
            if (r.run_type == Run::RT_Aggregate && r.aggregate_name == "median")
                medians[r.run_name.function_name] = r.GetAdjustedRealTime();
        ConsoleReporter::ReportRuns(runs);
    }
};

}  // namespace

int main(int argc, char** argv) {
    benchmark::Initialize(&argc, argv);
    if (benchmark::ReportUnrecognizedArguments(argc, argv)) return 1;
    MedianReporter reporter;
    benchmark::RunSpecifiedBenchmarks(&reporter);
    const auto engine = reporter.medians.find("BM_HeavyFieldEngine");
    const auto bare = reporter.medians.find("BM_HeavyFieldBox2D");
    // A median is missing when a filter leaves a benchmark out, or in a smoke run, whose single
    // repetition yields no aggregates; the line is then skipped. Medians of 12 ms and 8 ms print a
    // ratio of 1.500.
    if (engine != reporter.medians.end() && bare != reporter.medians.end() && bare->second > 0.0) {
        std::printf(
            "heavy field, %d frames: engine %.1f ms, Box2D alone %.1f ms, engine / Box2D %.3f\n",
            heavy::kFrames, engine->second, bare->second, engine->second / bare->second);
    }
    benchmark::Shutdown();
    return 0;
}
