// The reference field: 220 resting orbs spread over a 100 x 100 square, a ball re-aimed at a
// random orb every second, and a burst of 10 to 39 small particles at a random orb every ten
// frames; the particles home in on a hit box and are collected there. Run three ways,
// interleaved in one run, frame by frame: through the engine (objects, components, trigger
// callbacks), on the bare physics library, and at the floor (the library for the orbs, the
// ball and the hit box, the particles in packed arrays with a plain loop and nothing else).
// The last line compares them. Pin it to one core (`taskset -c N`).
//
// The bare and floor runs are the one place outside the engine's physics module that talks to
// the library directly: they are the yardsticks. All three draw the same numbers from the
// same generator in the same order, so their counts agree.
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
#include "platform/engine/Engine.h"
#include "platform/physics/BoxCollider2D.h"
#include "platform/physics/CircleCollider2D.h"
#include "platform/physics/PhysicsWorld.h"
#include "platform/physics/Rigidbody2D.h"
#include "platform/scene/Scene.h"
#include "platform/time/Time.h"

namespace {

// [SECTION] The workload

constexpr int kOrbCount = 220;
constexpr float kFieldHalf = 50.0f;
constexpr float kOrbRadius = 0.5f;
constexpr float kBallRadius = 0.5f;
constexpr float kBallSpeed = 5.0f;
constexpr int kReaimEveryFrames = 60;
constexpr int kBurstEveryFrames = 10;
constexpr int kBurstMin = 10;
constexpr int kBurstSpread = 30;  // a burst has kBurstMin + int(u * kBurstSpread) particles
constexpr float kParticleSize = 0.1f;
constexpr float kBurstImpulse = 4.0f;    // times a random (a, b) in [-10, 10]
constexpr float kHomingImpulse = 10.0f;  // every frame, toward the hit box
constexpr float kHomingAge = 0.3f;
constexpr float kLifetime = 10.0f;
constexpr glm::vec2 kHitBoxCentre{0.0f, 60.0f};
constexpr glm::vec2 kHitBoxSize{4.0f, 1.0f};
constexpr float kStep = 0.001f;
constexpr float kFrame = 1.0f / 60.0f;
constexpr int kFrames = 600;
// The frames where the most particles are alive.
constexpr int kPeakFirst = 540;
constexpr int kPeakLast = 599;
// A smoke run plays a few frames once.
const int g_frames = bench::Size(kFrames, 30);

// Layers: what may touch what. The ball meets the orbs; particles meet only the hit box.
constexpr int kBallLayer = 0;
constexpr int kOrbLayer = 8;
constexpr int kParticleLayer = 2;
constexpr int kHitBoxLayer = 3;

// Park and Miller's minimal standard generator, so any program can draw the same numbers.
class MinimalStandard {
  public:
    static constexpr uint64_t kModulus = 2147483647;  // 2^31 - 1
    /// In (0, 1).
    double Next() {
        x_ = x_ * 48271 % kModulus;
        return static_cast<double>(x_) / static_cast<double>(kModulus);
    }
    float Between(float lo, float hi) {
        return static_cast<float>(static_cast<double>(lo) + static_cast<double>(hi - lo) * Next());
    }
    int Below(int n) { return std::min(n - 1, static_cast<int>(Next() * n)); }

  private:
    uint64_t x_ = 12345;
};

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

// What a frame's game logic draws, in the order every run draws it.
struct Orders {
    int aimAt = -1;                // the orb the ball turns to, or none
    int burstAt = -1;              // the orb a burst comes out of, or none
    std::vector<glm::vec2> kicks;  // the burst's (a, b), one a particle
};

class Workload {
  public:
    Workload() {
        for (int i = 0; i < kOrbCount; ++i) {
            const float x = random_.Between(-kFieldHalf, kFieldHalf);
            const float y = random_.Between(-kFieldHalf, kFieldHalf);
            orbs_.push_back({x, y});
        }
        orders_.kicks.reserve(kBurstMin + kBurstSpread);
    }
    const std::vector<glm::vec2>& orbs() const { return orbs_; }
    const Orders& Draw(int frame) {
        orders_.aimAt = orders_.burstAt = -1;
        orders_.kicks.clear();
        if (frame % kReaimEveryFrames == 0) orders_.aimAt = random_.Below(kOrbCount);
        if (frame % kBurstEveryFrames == 0) {
            orders_.burstAt = random_.Below(kOrbCount);
            const int n = kBurstMin + random_.Below(kBurstSpread);
            for (int i = 0; i < n; ++i) {
                const float a = random_.Between(-10.0f, 10.0f);
                const float b = random_.Between(-10.0f, 10.0f);
                orders_.kicks.push_back({a, b});
            }
        }
        return orders_;
    }

  private:
    MinimalStandard random_;
    std::vector<glm::vec2> orbs_;
    Orders orders_;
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

// Lays out the field, then re-aims the ball and bursts particles at the start of each frame,
// before its steps. The particles' own logic runs in their Update, after the steps: the same
// moment as the start of the next frame.
class Director {
  public:
    Director(Scene& scene, Stats& stats, bool useParticlePath)
        : scene_(scene), stats_(stats), useParticlePath_(useParticlePath) {
        for (const glm::vec2 at : workload_.orbs()) {
            GameObject& orb = scene.CreateObject("Orb");
            orb.SetTag("Collectable");
            orb.SetLayer(kOrbLayer);
            orb.transform().SetPosition({at, 0.0f});
            orb.AddComponent<Rigidbody2D>(BodyDef{.gravityScale = 0.0f, .startAsleep = true});
            orb.AddComponent<CircleCollider2D>(
                ColliderDef{.isTrigger = true, .radius = kOrbRadius});
            orb.AddComponent<Orb>(stats_);
        }
        GameObject& box = scene.CreateObject("HitBox");
        box.SetLayer(kHitBoxLayer);
        box.transform().SetPosition({kHitBoxCentre, 0.0f});
        box.AddComponent<BoxCollider2D>(ColliderDef{.isTrigger = true, .size = kHitBoxSize});
        box.AddComponent<HitBox>(stats_);
        GameObject& ball = scene.CreateObject("Ball");
        ball.SetTag("Player");
        ball.SetLayer(kBallLayer);
        ball_ = &ball.AddComponent<Rigidbody2D>(BodyDef{.gravityScale = 0.0f});
        ball.AddComponent<CircleCollider2D>(ColliderDef{.radius = kBallRadius});
    }
    void Tick(int frame) {
        const Orders& orders = workload_.Draw(frame);
        const std::vector<glm::vec2>& orbs = workload_.orbs();
        if (orders.aimAt >= 0)
            ball_->SetVelocity(kBallSpeed *
                               Toward(ball_->position(), orbs[static_cast<size_t>(orders.aimAt)]));
        if (orders.burstAt < 0) return;
        const glm::vec2 at = orbs[static_cast<size_t>(orders.burstAt)];
        for (const glm::vec2 kick : orders.kicks) {
            GameObject& p = scene_.CreateObject("Particle");
            p.SetTag("Particle");
            p.SetLayer(kParticleLayer);
            p.transform().SetPosition({at, 0.0f});
            auto& rb = p.AddComponent<Rigidbody2D>(
                BodyDef{.gravityScale = 0.0f, .particle = useParticlePath_});
            p.AddComponent<BoxCollider2D>(
                ColliderDef{.isTrigger = true, .size = glm::vec2(kParticleSize)});
            p.AddComponent<Particle>(stats_);
            rb.AddImpulse(kBurstImpulse * kick);
        }
        stats_.Born(static_cast<int>(orders.kicks.size()));
    }

  private:
    Scene& scene_;
    Stats& stats_;
    bool useParticlePath_;
    Workload workload_;
    Rigidbody2D* ball_ = nullptr;
};

Stats RunEngine(bool useParticlePath) {
    Stats stats;
    stats.frameMs.reserve(static_cast<size_t>(g_frames));
    Engine engine{EngineConfig{}};
    engine.time().SetFixedDeltaTime(kStep);
    PhysicsWorld& physics = engine.physics();
    physics.SetGravity({0.0f, 0.0f});
    for (int layer = 0; layer < 32; ++layer) physics.SetLayerMask(layer, 0u);
    physics.SetLayersCollide(kBallLayer, kOrbLayer, true);
    physics.SetLayersCollide(kParticleLayer, kHitBoxLayer, true);
    std::unique_ptr<Director> director;
    engine.scenes().Register(
        0, [&](Scene& s) { director = std::make_unique<Director>(s, stats, useParticlePath); });
    engine.LoadFirstScene(0);
    for (int frame = 0; frame < g_frames; ++frame) {
        const double t0 = Now();
        director->Tick(frame);
        engine.RunFrame(kFrame);
        stats.frameMs.push_back(Now() - t0);
    }
    return stats;
}

// [SECTION] On the bare library

// What both library runs share: the orbs, the ball and the hit box in a library world, and a
// frame's fixed steps, with the same accumulator as the engine's clock.
class LibraryField : public b2ContactListener {
  public:
    // Stored in each fixture's user data and read back by KindOf. Values start at 1, so a fixture
    // left with the default of zero matches no kind.
    enum class Kind : uintptr_t { Orb = 1, Ball, Particle, HitBox };
    // Category bits for the library's own filter: the same matrix as the engine's layers.
    static constexpr uint16 kBallBit = 1, kOrbBit = 2, kParticleBit = 4, kHitBoxBit = 8;

    LibraryField() : world_(b2Vec2(0.0f, 0.0f)) {
        world_.SetContactListener(this);
        contacts_.reserve(256);
        for (const glm::vec2 at : workload_.orbs()) {
            b2CircleShape circle;
            circle.m_radius = kOrbRadius;
            Fixture(Body(at, b2_dynamicBody, false), circle, true, Kind::Orb, kOrbBit, kBallBit);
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
            Frame(workload_.Draw(frame));
            stats_.frameMs.push_back(Now() - t0);
        }
        return stats_;
    }

  protected:
    virtual void Frame(const Orders& orders) = 0;

    void Aim(const Orders& orders) {
        if (orders.aimAt < 0) return;
        const b2Vec2 at = ball_->GetPosition();
        const glm::vec2 target = workload_.orbs()[static_cast<size_t>(orders.aimAt)];
        const glm::vec2 v = kBallSpeed * Toward({at.x, at.y}, target);
        ball_->SetLinearVelocity({v.x, v.y});
    }

    // Steps as the engine's clock does; `afterStep` runs after each.
    template <class AfterStep>
    void Steps(AfterStep afterStep) {
        accumulator_ += static_cast<double>(kFrame);
        const double step = static_cast<double>(kStep);
        while (accumulator_ + step * 1e-6 >= step) {
            accumulator_ -= step;
            contacts_.clear();
            world_.Step(kStep, 8, 3);
            for (const auto& [a, b] : contacts_)
                if (KindOf(a) == Kind::Orb || KindOf(b) == Kind::Orb) ++stats_.orbContacts;
            afterStep();
        }
        if (accumulator_ < 0.0) accumulator_ = 0.0;
    }

    static Kind KindOf(b2Fixture* f) { return static_cast<Kind>(f->GetUserData().pointer); }

    b2Body* Body(glm::vec2 at, b2BodyType type, bool awake = true) {
        b2BodyDef def;
        def.type = type;
        def.position = {at.x, at.y};
        def.gravityScale = 0.0f;
        def.awake = awake;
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

    b2World world_;
    Workload workload_;
    b2Body* ball_ = nullptr;
    std::vector<std::pair<b2Fixture*, b2Fixture*>> contacts_;
    Stats stats_;
    // Simulated seconds not yet stepped, kept in double so that the remainder drifts little over
    // hundreds of frames.
    double accumulator_ = 0.0;
};

// Every particle a library body: the hit box's contacts are handled after each step
// (collected particles go at once).
class BareField : public LibraryField {
  private:
    struct Particle {
        b2Body* body = nullptr;
        float age = 0.0f;
        // Set by Count; the body goes only after the step's whole queue is handled, so no queued
        // fixture pointer dangles.
        bool collected = false;
    };

    void Frame(const Orders& orders) override {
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
        Aim(orders);
        if (orders.burstAt >= 0) {
            const glm::vec2 at = workload_.orbs()[static_cast<size_t>(orders.burstAt)];
            for (const glm::vec2 kick : orders.kicks) {
                Particle p;
                p.body = Body(at, b2_dynamicBody);
                b2PolygonShape box;
                box.SetAsBox(kParticleSize / 2, kParticleSize / 2);
                Fixture(p.body, box, true, Kind::Particle, kParticleBit, kHitBoxBit);
                const glm::vec2 impulse = kBurstImpulse * kick;
                p.body->ApplyLinearImpulseToCenter({impulse.x, impulse.y}, true);
                particles_.push_back(p);
            }
            stats_.Born(static_cast<int>(orders.kicks.size()));
        }
        Steps([this] {
            for (const auto& [a, b] : contacts_) {
                if (KindOf(a) == Kind::Particle && KindOf(b) == Kind::HitBox) Collect(a);
                if (KindOf(b) == Kind::Particle && KindOf(a) == Kind::HitBox) Collect(b);
            }
            std::erase_if(particles_, [this](const Particle& p) {
                if (!p.collected) return false;
                world_.DestroyBody(p.body);
                return true;
            });
        });
    }

    void Collect(b2Fixture* particle) {
        for (Particle& p : particles_) {
            if (p.body != particle->GetBody() || p.collected) continue;
            p.collected = true;
            ++stats_.collected;
            --stats_.alive;
        }
    }

    std::vector<Particle> particles_;
};

// [SECTION] At the floor

// The particles in packed arrays, moved and tested against the hit box in one plain loop with
// the engine's arithmetic; no objects, no callbacks. They never turn, so they are boxes
// aligned with the axes, as the hit box is.
class FloorField : public LibraryField {
  private:
    void Frame(const Orders& orders) override {
        for (size_t i = 0; i < x_.size();) {
            age_[i] += kFrame;
            if (age_[i] > kLifetime) {
                --stats_.alive;
                ++stats_.expired;
                Drop(i);
                continue;
            }
            if (age_[i] >= kHomingAge) {
                const glm::vec2 d = kHomingImpulse * Toward({x_[i], y_[i]}, kHitBoxCentre);
                vx_[i] += d.x;
                vy_[i] += d.y;
            }
            ++i;
        }
        Aim(orders);
        if (orders.burstAt >= 0) {
            const glm::vec2 at = workload_.orbs()[static_cast<size_t>(orders.burstAt)];
            for (const glm::vec2 kick : orders.kicks) {
                const glm::vec2 v = kBurstImpulse * kick;
                x_.push_back(at.x);
                y_.push_back(at.y);
                vx_.push_back(v.x);
                vy_.push_back(v.y);
                age_.push_back(0.0f);
            }
            stats_.Born(static_cast<int>(orders.kicks.size()));
        }
        Steps([this] { StepParticles(); });
    }

    void StepParticles() {
        constexpr float kMaxMove2 = 2.0f * 2.0f;  // the library's translation limit, squared
        constexpr float half = 0.5f * kParticleSize;
        constexpr float minX = kHitBoxCentre.x - 0.5f * kHitBoxSize.x - half;
        constexpr float maxX = kHitBoxCentre.x + 0.5f * kHitBoxSize.x + half;
        constexpr float minY = kHitBoxCentre.y - 0.5f * kHitBoxSize.y - half;
        constexpr float maxY = kHitBoxCentre.y + 0.5f * kHitBoxSize.y + half;
        hits_.clear();
        const size_t n = x_.size();
        for (size_t i = 0; i < n; ++i) {
            float mx = kStep * vx_[i], my = kStep * vy_[i];
            const float move2 = mx * mx + my * my;
            if (move2 > kMaxMove2) {
                const float k = 2.0f / std::sqrt(move2);
                vx_[i] *= k;
                vy_[i] *= k;
                mx = kStep * vx_[i];
                my = kStep * vy_[i];
            }
            const float x = x_[i] += mx;
            const float y = y_[i] += my;
            if (x >= minX && x <= maxX && y >= minY && y <= maxY) hits_.push_back(i);
        }
        // From the back, so a slot filled from the end is never one still to drop.
        for (size_t k = hits_.size(); k-- > 0;) {
            ++stats_.collected;
            --stats_.alive;
            Drop(hits_[k]);
        }
    }

    void Drop(size_t i) {
        for (std::vector<float>* a : {&x_, &y_, &vx_, &vy_, &age_}) {
            (*a)[i] = a->back();
            a->pop_back();
        }
    }

    std::vector<float> x_, y_, vx_, vy_, age_;
    std::vector<size_t> hits_;
};

// [SECTION] Report

struct Figures {
    double mean = 0.0;
    double p99 = 0.0;
    double peak = 0.0;  // the mean over the peak frames
};

Figures Measure(const Stats& s) {
    Figures f;
    const size_t n = s.frameMs.size();
    int peakFrames = 0;
    for (size_t i = 0; i < n; ++i) {
        f.mean += s.frameMs[i];
        if (static_cast<int>(i) >= kPeakFirst && static_cast<int>(i) <= kPeakLast) {
            f.peak += s.frameMs[i];
            ++peakFrames;
        }
    }
    f.mean /= static_cast<double>(n);
    f.peak = peakFrames > 0 ? f.peak / peakFrames : 0.0;
    std::vector<double> sorted = s.frameMs;
    std::sort(sorted.begin(), sorted.end());
    f.p99 = sorted[std::min(n - 1, n * 99 / 100)];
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
        "round %d %-8s %6.3f ms/frame (p99 %6.3f, peak %6.3f)  spawned %d, peak alive %d, "
        "collected %d, expired %d, orb contacts %d\n",
        round, name, f.mean, f.p99, f.peak, s.spawned, s.peakAlive, s.collected, s.expired,
        s.orbContacts);
}

struct Column {
    std::vector<double> mean, p99, peak;
    void Add(const Figures& f) {
        mean.push_back(f.mean);
        p99.push_back(f.p99);
        peak.push_back(f.peak);
    }
};

double Ratio(double a, double b) { return b > 0.0 ? a / b : 0.0; }

}  // namespace

int main(int argc, char** argv) {
    int rounds = bench::Size(5, 1);
    // The engine with its particles in the physics library, for comparison.
    bool withoutParticlePath = false;
    // One run alone, for a profile of it: engine, Box2D or floor.
    const char* only = nullptr;
    for (int i = 1; i < argc; ++i) {
        if (std::strcmp(argv[i], "--rounds") == 0 && i + 1 < argc)
            rounds = std::max(1, std::atoi(argv[++i]));
        else if (std::strcmp(argv[i], "--library-particles") == 0)
            withoutParticlePath = true;
        else if (std::strcmp(argv[i], "--only") == 0 && i + 1 < argc)
            only = argv[++i];
        else if (std::strncmp(argv[i], "--benchmark_", 12) == 0)
            continue;  // the benchmark library's options, which every benchmark is run with
        else {
            std::fprintf(
                stderr,
                "usage: %s [--rounds N] [--library-particles] [--only engine|Box2D|floor]\n",
                argv[0]);
            return 2;
        }
    }
    Column engine, bare, floor;
    auto run = [&](const char* name, int round, Column& column, auto play) {
        if (only && std::strcmp(only, name) != 0) return;
        const Stats s = play();
        const Figures f = Measure(s);
        Print(name, round, s, f);
        column.Add(f);
    };
    for (int round = 1; round <= rounds; ++round) {
        run("engine", round, engine, [&] { return RunEngine(!withoutParticlePath); });
        run("Box2D", round, bare, [] { return std::make_unique<BareField>()->Run(); });
        run("floor", round, floor, [] { return std::make_unique<FloorField>()->Run(); });
    }
    if (only) return 0;
    const double e = Median(engine.mean), b = Median(bare.mean), f = Median(floor.mean);
    const double ep = Median(engine.peak), fp = Median(floor.peak);
    std::printf(
        "peak frames %d-%d: engine %.3f ms/frame, floor %.3f ms/frame, engine / floor %.3f\n",
        kPeakFirst, kPeakLast, ep, fp, Ratio(ep, fp));
    std::printf(
        "reference field: engine %.3f ms/frame (p99 %.3f), Box2D %.3f ms/frame (p99 %.3f), "
        "floor %.3f ms/frame (p99 %.3f), engine / Box2D %.3f, engine / floor %.3f\n",
        e, Median(engine.p99), b, Median(bare.p99), f, Median(floor.p99), Ratio(e, b), Ratio(e, f));
    return 0;
}
