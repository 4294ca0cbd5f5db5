// The reference field: 220 resting orbs spread over a 100 x 100 square, a ball re-aimed at a
// random orb every second, and a burst of 10 to 39 small particles at a random orb every ten
// frames; the particles home in on a hit box and are collected there. Run through the engine
// (objects, components, trigger callbacks) and on the bare physics library, interleaved in one
// run, frame by frame; the last line compares the two. Pin it to one core (`taskset -c N`).
//
// The bare run is the one place outside the engine's physics module that talks to the library
// directly: it is the yardstick. Both draw the same random numbers in the same order.
#include <box2d/box2d.h>

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <glm/glm.hpp>
#include <memory>
#include <vector>

#include "BenchSize.h"
#include "platform/device/Random.h"
#include "platform/engine/Engine.h"
#include "platform/physics/BoxCollider2D.h"
#include "platform/physics/CircleCollider2D.h"
#include "platform/physics/PhysicsWorld.h"
#include "platform/physics/Rigidbody2D.h"
#include "platform/scene/Scene.h"
#include "platform/time/Time.h"

namespace {

// [SECTION] The workload

constexpr uint64_t kSeed = 7;
constexpr int kOrbCount = 220;
// Orbs are laid out from -50 to 50 on both axes, while the hit box is centred at y = 60, so a
// particle has to leave the field to be collected.
constexpr float kFieldHalf = 50.0f;
constexpr float kOrbRadius = 0.5f;
constexpr float kBallRadius = 0.5f;
constexpr float kBallSpeed = 5.0f;
constexpr int kReaimEveryFrames = 60;
constexpr int kBurstEveryFrames = 10;
constexpr int kBurstMin = 10;  // inclusive
constexpr int kBurstMax = 40;  // exclusive
// The full side of the square; the bare run halves it, because SetAsBox takes half extents.
constexpr float kParticleSize = 0.1f;
constexpr float kBurstImpulse = 4.0f;    // times a random (a, b) in [-10, 10]
constexpr float kHomingImpulse = 10.0f;  // every frame, toward the hit box
constexpr float kHomingAge = 0.3f;
constexpr float kLifetime = 10.0f;
constexpr glm::vec2 kHitBoxCentre{0.0f, 60.0f};
constexpr glm::vec2 kHitBoxSize{4.0f, 1.0f};
constexpr float kStep = 0.001f;
constexpr float kFrame = 1.0f / 60.0f;
// 600 frames are 10 s of simulated time: 10 re-aims (frames 0, 60 ... 540) and 60 bursts, so
// between 600 and 2340 particles are spawned.
constexpr int kFrames = 600;
// A smoke run plays a few frames once.
const int g_frames = bench::Size(kFrames, 30);

// Layers: what may touch what. The ball meets the orbs; particles meet only the hit box.
constexpr int kBallLayer = 0;
constexpr int kOrbLayer = 8;
constexpr int kParticleLayer = 2;
constexpr int kHitBoxLayer = 3;

// The tally both runs fill in the same way, so their printed lines can be compared. The counts
// keep alive == spawned - collected - expired: whoever removes a particle must lower alive and
// raise exactly one of the other two.
struct Stats {
    int spawned = 0;
    int collected = 0;
    int expired = 0;
    int alive = 0;
    int peakAlive = 0;
    int orbContacts = 0;
    // Wall-clock milliseconds, one entry per frame. Measure divides by the number of entries, so a
    // run needs at least one frame.
    std::vector<double> frameMs;

    // Called once per burst, after its particles exist. alive rises only here, so this is the only
    // place where the peak has to be updated.
    void Born(int n) {
        spawned += n;
        alive += n;
        peakAlive = std::max(peakAlive, alive);
    }
};

// Unit vector from one point to the other: (0, 0) to (3, 4) gives (0.6, 0.8). Points closer than
// 1e-5 give zero instead of a division by almost nothing, so a particle sitting on its target gets
// no impulse rather than a NaN.
glm::vec2 Toward(glm::vec2 from, glm::vec2 to) {
    const glm::vec2 d = to - from;
    const float length = glm::length(d);
    return length > 1e-5f ? d / length : glm::vec2(0.0f);
}

// Milliseconds on a monotonic clock with an arbitrary origin, so only the difference of two calls
// means anything.
double Now() {
    return std::chrono::duration<double, std::milli>(
               std::chrono::steady_clock::now().time_since_epoch())
        .count();
}

// [SECTION] Through the engine

class Orb : public Component {
  public:
    explicit Orb(Stats& stats) : stats_(stats) {}
    // No tag check is needed: the layer matrix set in RunEngine lets the orb layer meet only the
    // ball's.
    void OnTriggerEnter2D(Collider2D&) override { ++stats_.orbContacts; }

  private:
    Stats& stats_;
};

// Ages a particle, steers it and expires it. Collection is counted by HitBox, so the two classes
// share the upkeep of alive.
class Particle : public Component {
  public:
    explicit Particle(Stats& stats) : stats_(stats) {}
    // Director adds the Rigidbody2D before this component, so the lookup finds it; Update uses the
    // pointer without a check.
    void Start() override { rb_ = GetComponent<Rigidbody2D>(); }
    void Update() override {
        age_ += Time::Current().deltaTime();
        // Expiry comes first and returns, so a particle that has just been destroyed gets no
        // homing impulse.
        if (age_ > kLifetime) {
            --stats_.alive;
            ++stats_.expired;
            scene().Destroy(gameObject());
            return;
        }
        // For the first 0.3 s, about 18 frames, the burst spreads freely. After that each frame
        // adds another impulse of 10 with no speed limit here, so particles keep accelerating
        // toward the box.
        if (age_ >= kHomingAge)
            rb_->AddImpulse(kHomingImpulse *
                            Toward(glm::vec2(transform().position()), kHitBoxCentre));
    }

  private:
    Stats& stats_;
    Rigidbody2D* rb_ = nullptr;
    float age_ = 0.0f;
};

class HitBox : public Component {
  public:
    explicit HitBox(Stats& stats) : stats_(stats) {}
    void OnTriggerEnter2D(Collider2D& other) override {
        GameObject& o = other.gameObject();
        // A particle already marked destroyed is passed over, so it is counted once even if
        // another contact reports it.
        if (!o.CompareTag("Particle") || o.destroyed()) return;
        ++stats_.collected;
        --stats_.alive;
        scene().Destroy(o);
    }

  private:
    Stats& stats_;
};

// Re-aims the ball and bursts particles; created first, so it updates before the particles.
class Director : public Component {
  public:
    Director(Stats& stats, bool useParticlePath)
        : stats_(stats), useParticlePath_(useParticlePath) {}
    // Lays out the field. The draws, x then y for each orb, must stay in the order of BareField's
    // constructor, or the two runs get different fields and every later draw differs as well.
    void Start() override {
        Random& random = Random::Current();
        for (int i = 0; i < kOrbCount; ++i) {
            const float x = random.Range(-kFieldHalf, kFieldHalf);
            const float y = random.Range(-kFieldHalf, kFieldHalf);
            // The layout positions are kept as plain points: re-aims and bursts pick from these,
            // not from the orb objects.
            orbs_.push_back({x, y});
            GameObject& orb = scene().CreateObject("Orb");
            orb.SetTag("Collectable");
            orb.SetLayer(kOrbLayer);
            orb.transform().SetPosition({x, y, 0.0f});
            orb.AddComponent<Rigidbody2D>(BodyDef{.gravityScale = 0.0f});
            orb.AddComponent<CircleCollider2D>(
                ColliderDef{.isTrigger = true, .radius = kOrbRadius});
            orb.AddComponent<Orb>(stats_);
        }
        // The hit box gets a collider but no Rigidbody2D; its counterpart in the bare run is a
        // static body.
        GameObject& box = scene().CreateObject("HitBox");
        box.SetLayer(kHitBoxLayer);
        box.transform().SetPosition({kHitBoxCentre, 0.0f});
        box.AddComponent<BoxCollider2D>(ColliderDef{.isTrigger = true, .size = kHitBoxSize});
        box.AddComponent<HitBox>(stats_);
        GameObject& ball = scene().CreateObject("Ball");
        ball.SetTag("Player");
        ball.SetLayer(kBallLayer);
        ball_ = &ball.AddComponent<Rigidbody2D>(BodyDef{.gravityScale = 0.0f});
        // The one collider here that is not a trigger. The orbs are triggers, so the ball passes
        // through them and its course changes only at a re-aim.
        ball.AddComponent<CircleCollider2D>(ColliderDef{.radius = kBallRadius});
    }
    // The order of draws is part of the workload: the ball's target, then the burst's orb, its
    // size, and a and b for each particle. BareField::Frame repeats it, so a draw added or moved
    // here has to be matched there.
    void Update() override {
        Random& random = Random::Current();
        if (frame_ % kReaimEveryFrames == 0) {
            const glm::vec2 target = orbs_[static_cast<size_t>(random.Range(0, kOrbCount))];
            // This replaces the old velocity. At speed 5 the ball covers about 5 units before the
            // next re-aim, so it often turns away before it reaches a distant target.
            ball_->SetVelocity(kBallSpeed * Toward(ball_->position(), target));
        }
        if (frame_ % kBurstEveryFrames == 0) {
            const glm::vec2 at = orbs_[static_cast<size_t>(random.Range(0, kOrbCount))];
            const int n = random.Range(kBurstMin, kBurstMax);
            for (int i = 0; i < n; ++i) {
                GameObject& p = scene().CreateObject("Particle");
                p.SetTag("Particle");
                p.SetLayer(kParticleLayer);
                p.transform().SetPosition({at, 0.0f});
                // The flag reaches only the particles' bodies; orbs and ball are set up the same
                // way in either mode.
                auto& rb = p.AddComponent<Rigidbody2D>(
                    BodyDef{.gravityScale = 0.0f, .particle = useParticlePath_});
                p.AddComponent<BoxCollider2D>(
                    ColliderDef{.isTrigger = true, .size = glm::vec2(kParticleSize)});
                p.AddComponent<Particle>(stats_);
                // Two separate statements fix the order of the draws; as arguments of one call
                // they could be evaluated in either order.
                const float a = random.Range(-10.0f, 10.0f);
                const float b = random.Range(-10.0f, 10.0f);
                rb.AddImpulse(kBurstImpulse * glm::vec2(a, b));
            }
            stats_.Born(n);
        }
        ++frame_;
    }

  private:
    Stats& stats_;
    bool useParticlePath_;
    std::vector<glm::vec2> orbs_;
    Rigidbody2D* ball_ = nullptr;
    int frame_ = 0;
};

// One complete run on a fresh engine. stats is declared before the engine because the components
// and the scene builder hold references to it, so it has to outlive them.
Stats RunEngine(bool useParticlePath) {
    Stats stats;
    stats.frameMs.reserve(static_cast<size_t>(g_frames));
    EngineConfig config;
    config.seed = kSeed;
    Engine engine(std::move(config));
    engine.time().SetFixedDeltaTime(kStep);
    PhysicsWorld& physics = engine.physics();
    physics.SetGravity({0.0f, 0.0f});
    // Every layer is cut off from every other first, so the two pairs enabled below are the only
    // ones that can touch. Particles in particular never meet each other, though a whole burst
    // starts at one point.
    for (int layer = 0; layer < 32; ++layer) physics.SetLayerMask(layer, 0u);
    physics.SetLayersCollide(kBallLayer, kOrbLayer, true);
    physics.SetLayersCollide(kParticleLayer, kHitBoxLayer, true);
    engine.scenes().Register(0, [&](Scene& s) {
        s.CreateObject("Director").AddComponent<Director>(stats, useParticlePath);
    });
    engine.LoadFirstScene(0);
    for (int i = 0; i < g_frames; ++i) {
        const double t0 = Now();
        engine.RunFrame(kFrame);
        stats.frameMs.push_back(Now() - t0);
    }
    return stats;
}

// [SECTION] On the bare library

// Frame by frame in the engine's order: fixed steps with the hit box's contacts handled after
// each (collected particles go at once), then the particles' homing and expiry, then the
// re-aim and the burst.
class BareField : public b2ContactListener {
  public:
    // Stored in each fixture's user data and read back by KindOf. Values start at 1, so a fixture
    // left with the default of zero matches no kind.
    enum class Kind : uintptr_t { Orb = 1, Ball, Particle, HitBox };
    // Category bits for the library's own filter: the same matrix as the engine's layers.
    static constexpr uint16 kBallBit = 1, kOrbBit = 2, kParticleBit = 4, kHitBoxBit = 8;

    // Same seed and same layout draws as Director::Start. The field is built here, before Run
    // starts timing frames.
    BareField() : world_(b2Vec2(0.0f, 0.0f)), random_(kSeed) {
        world_.SetContactListener(this);
        contacts_.reserve(256);
        for (int i = 0; i < kOrbCount; ++i) {
            const float x = random_.Range(-kFieldHalf, kFieldHalf);
            const float y = random_.Range(-kFieldHalf, kFieldHalf);
            orbs_.push_back({x, y});
            b2CircleShape circle;
            circle.m_radius = kOrbRadius;
            // Box2D lets two fixtures touch only if each one's mask contains the other's category,
            // so the orb's mask and the ball's mask must name each other.
            Fixture(Body({x, y}, b2_dynamicBody), circle, true, Kind::Orb, kOrbBit, kBallBit);
        }
        b2PolygonShape box;
        box.SetAsBox(kHitBoxSize.x / 2, kHitBoxSize.y / 2);
        Fixture(Body(kHitBoxCentre, b2_staticBody), box, true, Kind::HitBox, kHitBoxBit,
                kParticleBit);
        ball_ = Body({0.0f, 0.0f}, b2_dynamicBody);
        b2CircleShape circle;
        circle.m_radius = kBallRadius;
        Fixture(ball_, circle, false, Kind::Ball, kBallBit, kOrbBit);
    }

    // Box2D calls this from inside Step, when the world is locked and bodies cannot be destroyed.
    // The pair is therefore only queued, and Frame handles it once the step is over.
    void BeginContact(b2Contact* c) override {
        if (c->GetFixtureA()->IsSensor() || c->GetFixtureB()->IsSensor())
            contacts_.push_back({c->GetFixtureA(), c->GetFixtureB()});
    }

    Stats Run() {
        stats_.frameMs.reserve(static_cast<size_t>(g_frames));
        for (int frame = 0; frame < g_frames; ++frame) {
            const double t0 = Now();
            Frame(frame);
            stats_.frameMs.push_back(Now() - t0);
        }
        return stats_;
    }

  private:
    struct Particle {
        b2Body* body = nullptr;
        float age = 0.0f;
        // Set by Count; the body goes only after the step's whole queue is handled, so no queued
        // fixture pointer dangles.
        bool collected = false;
    };

    void Frame(int frame) {
        accumulator_ += static_cast<double>(kFrame);
        const double step = static_cast<double>(kStep);
        // Runs the whole steps that fit and carries the rest over: 16.67 ms gives 16 steps, the
        // next two frames 17 each, 50 in three frames. The tolerance of a millionth of a step
        // keeps rounding from pushing a step that is due into the next frame.
        while (accumulator_ + step * 1e-6 >= step) {
            accumulator_ -= step;
            // Must come before Step, which fills the queue; the old pairs may point to fixtures
            // destroyed since.
            contacts_.clear();
            world_.Step(kStep, 8, 3);
            for (const auto& [a, b] : contacts_) {
                // Either fixture may come first in a pair, so each is tried in the role of self.
                Count(a, b);
                Count(b, a);
            }
            std::erase_if(particles_, [this](const Particle& p) {
                if (!p.collected) return false;
                world_.DestroyBody(p.body);
                return true;
            });
        }
        // The tolerance can let a step run slightly early and leave a tiny negative remainder,
        // which is dropped here.
        if (accumulator_ < 0.0) accumulator_ = 0.0;
        // Ages, expires and steers in one pass. New particles are added further down, so they
        // first age in the next frame.
        std::erase_if(particles_, [this](Particle& p) {
            p.age += kFrame;
            if (p.age > kLifetime) {
                --stats_.alive;
                ++stats_.expired;
                world_.DestroyBody(p.body);
                return true;
            }
            if (p.age >= kHomingAge) {
                const b2Vec2 at = p.body->GetPosition();
                const glm::vec2 d = kHomingImpulse * Toward({at.x, at.y}, kHitBoxCentre);
                p.body->ApplyLinearImpulseToCenter({d.x, d.y}, true);
            }
            return false;
        });
        if (frame % kReaimEveryFrames == 0) {
            const glm::vec2 target = orbs_[static_cast<size_t>(random_.Range(0, kOrbCount))];
            const b2Vec2 at = ball_->GetPosition();
            const glm::vec2 v = kBallSpeed * Toward({at.x, at.y}, target);
            ball_->SetLinearVelocity({v.x, v.y});
        }
        if (frame % kBurstEveryFrames == 0) {
            const glm::vec2 at = orbs_[static_cast<size_t>(random_.Range(0, kOrbCount))];
            const int n = random_.Range(kBurstMin, kBurstMax);
            for (int i = 0; i < n; ++i) {
                Particle p;
                p.body = Body(at, b2_dynamicBody);
                b2PolygonShape box;
                box.SetAsBox(kParticleSize / 2, kParticleSize / 2);
                Fixture(p.body, box, true, Kind::Particle, kParticleBit, kHitBoxBit);
                p.body->GetUserData().pointer = particles_.size() + 1;
                const float a = random_.Range(-10.0f, 10.0f);
                const float b = random_.Range(-10.0f, 10.0f);
                p.body->ApplyLinearImpulseToCenter(kBurstImpulse * b2Vec2(a, b), true);
                particles_.push_back(p);
            }
            stats_.Born(n);
        }
    }

    static Kind KindOf(b2Fixture* f) { return static_cast<Kind>(f->GetUserData().pointer); }

    // Handles one side of a contact. For an orb and the ball, only the call with the orb as self
    // counts; for a particle at the hit box, only the call with the box as self does. The particle
    // is found by a linear search on its body.
    void Count(b2Fixture* self, b2Fixture* other) {
        if (KindOf(self) == Kind::Orb) ++stats_.orbContacts;
        if (KindOf(self) != Kind::HitBox || KindOf(other) != Kind::Particle) return;
        b2Body* body = other->GetBody();
        for (Particle& p : particles_) {
            if (p.body != body || p.collected) continue;
            p.collected = true;
            ++stats_.collected;
            --stats_.alive;
        }
    }

    b2Body* Body(glm::vec2 at, b2BodyType type) {
        b2BodyDef def;
        def.type = type;
        def.position = {at.x, at.y};
        def.gravityScale = 0.0f;
        return world_.CreateBody(&def);
    }

    // Box2D clones the shape when it creates the fixture, so callers may pass one from their
    // stack.
    void Fixture(b2Body* body, const b2Shape& shape, bool sensor, Kind kind, uint16 category,
                 uint16 mask) {
        b2FixtureDef def;
        def.shape = &shape;
        def.density = 0.0f;
        def.isSensor = sensor;
        def.filter.categoryBits = category;
        def.filter.maskBits = mask;
        def.userData.pointer = static_cast<uintptr_t>(kind);
        body->CreateFixture(&def);
        if (body->GetType() != b2_dynamicBody) return;
        // Mass 1 whatever the size, as the engine gives its bodies.
        b2MassData mass;
        mass.mass = 1.0f;
        mass.center = b2Vec2_zero;
        // With zero rotational inertia Box2D gives the body no angular response, so impulses and
        // contacts do not spin it.
        mass.I = 0.0f;
        body->SetMassData(&mass);
    }

    // Owns every body and fixture; the raw pointers in the members below are valid only while it
    // lives and until DestroyBody is called on them.
    b2World world_;
    SeededRandom random_;
    b2Body* ball_ = nullptr;
    std::vector<glm::vec2> orbs_;
    std::vector<Particle> particles_;
    std::vector<std::pair<b2Fixture*, b2Fixture*>> contacts_;
    Stats stats_;
    // Simulated seconds not yet stepped, kept in double so that the remainder drifts little over
    // hundreds of frames.
    double accumulator_ = 0.0;
};

// [SECTION] Report

struct Figures {
    double mean = 0.0;
    double p99 = 0.0;
};

// Works on a sorted copy, so the frame order in s is kept. The percentile takes the element at n *
// 99 / 100: index 594 of 600 frames, but index 29 of 30, which is simply the slowest frame of a
// smoke run.
Figures Measure(const Stats& s) {
    Figures f;
    std::vector<double> sorted = s.frameMs;
    std::sort(sorted.begin(), sorted.end());
    for (double ms : sorted) f.mean += ms;
    f.mean /= static_cast<double>(sorted.size());
    f.p99 = sorted[std::min(sorted.size() - 1, sorted.size() * 99 / 100)];
    return f;
}

// Takes a copy to sort, and needs at least one value. An even count averages the middle two: 1, 2,
// 4, 9 gives 3.
double Median(std::vector<double> v) {
    std::sort(v.begin(), v.end());
    const size_t n = v.size();
    return n % 2 ? v[n / 2] : 0.5 * (v[n / 2 - 1] + v[n / 2]);
}

void Print(const char* name, int round, const Stats& s, const Figures& f) {
    std::printf(
        "round %d %-8s %6.3f ms/frame (p99 %6.3f)  spawned %d, peak alive %d, collected %d, "
        "expired %d, orb contacts %d\n",
        round, name, f.mean, f.p99, s.spawned, s.peakAlive, s.collected, s.expired, s.orbContacts);
}

}  // namespace

int main(int argc, char** argv) {
    int rounds = bench::Size(5, 1);
    // The engine with its particles in the physics library, for comparison.
    bool withoutParticlePath = false;
    for (int i = 1; i < argc; ++i) {
        // A trailing --rounds with no value fails this test and ends at the usage message. A value
        // that is not a number reads as 0 and is raised to 1 round.
        if (std::strcmp(argv[i], "--rounds") == 0 && i + 1 < argc)
            rounds = std::max(1, std::atoi(argv[++i]));
        else if (std::strcmp(argv[i], "--library-particles") == 0)
            withoutParticlePath = true;
        else if (std::strncmp(argv[i], "--benchmark_", 12) == 0)
            continue;  // the benchmark library's options, which every benchmark is run with
        else {
            std::fprintf(stderr, "usage: %s [--rounds N] [--library-particles]\n", argv[0]);
            return 2;
        }
    }
    std::vector<double> engineMean, engineP99, bareMean, bareP99;
    // Engine and bare runs alternate, so a slow drift in the machine's speed falls on both sides
    // rather than on one.
    for (int round = 1; round <= rounds; ++round) {
        const Stats e = RunEngine(!withoutParticlePath);
        const Figures ef = Measure(e);
        Print("engine", round, e, ef);
        auto bare = std::make_unique<BareField>();
        const Stats b = bare->Run();
        // The bare world is freed before the next round's engine run starts.
        bare.reset();
        const Figures bf = Measure(b);
        Print("Box2D", round, b, bf);
        engineMean.push_back(ef.mean);
        engineP99.push_back(ef.p99);
        bareMean.push_back(bf.mean);
        bareP99.push_back(bf.p99);
    }
    // Medians over the rounds keep one disturbed round from moving the result. The p99 figures
    // printed below are medians of each round's p99, not a percentile over all frames together.
    const double e = Median(engineMean), b = Median(bareMean);
    // A ratio above 1 means the engine is slower: 1.5 ms against 1.2 ms prints 1.250. A bare
    // median of zero prints 0 instead of dividing by it.
    std::printf(
        "reference field: engine %.3f ms/frame (p99 %.3f), Box2D %.3f ms/frame (p99 %.3f), "
        "engine / Box2D %.3f\n",
        e, Median(engineP99), b, Median(bareP99), b > 0.0 ? e / b : 0.0);
    return 0;
}
