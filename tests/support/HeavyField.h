// The heavy field: 220 resting orbs, one ball crossing them, and every few frames a burst of
// small particles that home in on a sink box and are absorbed there. A physics-heavy scene for
// tests and benchmarks; its layout constants let a benchmark rebuild it on the bare physics
// library with the same bodies.
#pragma once

#include <glm/glm.hpp>

#include "platform/camera/Camera.h"
#include "platform/camera/FollowCamera.h"
#include "platform/device/Random.h"
#include "platform/physics/BoxCollider2D.h"
#include "platform/physics/CircleCollider2D.h"
#include "platform/physics/Rigidbody2D.h"
#include "platform/render/PostVolume.h"
#include "platform/render/SpriteRenderer.h"
#include "platform/routine/Routine.h"
#include "platform/scene/Scene.h"

namespace heavy {

constexpr int kOrbColumns = 11;
constexpr int kOrbRows = 20;
constexpr int kOrbCount = kOrbColumns * kOrbRows;
constexpr float kOrbRadius = 0.5f;
constexpr float kOrbSpacing = 2.0f;
/// Orb `i` of the grid: x from -10 to 10, y from 0 to 38; no two orbs touch.
inline glm::vec2 OrbPosition(int i) {
    return {static_cast<float>(i % kOrbColumns - kOrbColumns / 2) * kOrbSpacing,
            static_cast<float>(i / kOrbColumns) * kOrbSpacing};
}

constexpr glm::vec2 kBallStart{0.3f, -4.0f};
constexpr glm::vec2 kBallVelocity{0.0f, 5.0f};
constexpr float kBallRadius = 0.5f;

constexpr glm::vec2 kSinkCentre{0.0f, 60.0f};
constexpr glm::vec2 kSinkSize{6.0f, 2.0f};

constexpr int kBurstEveryFrames = 10;
constexpr int kBurstMin = 10;  // inclusive
constexpr int kBurstMax = 40;  // exclusive
constexpr float kParticleSize = 0.2f;
constexpr float kBurstImpulse = 4.0f;    // times a random (a, b) in [-10, 10]
constexpr float kHomingImpulse = 10.0f;  // every frame, toward the sink
constexpr float kHomingDelay = 0.3f;

constexpr float kStep = 0.001f;
constexpr float kFrame = 1.0f / 60.0f;
constexpr int kFrames = 600;

struct Stats {
    int orbContacts = 0;
    int ballContacts = 0;
    int particlesSpawned = 0;
    int particlesAbsorbed = 0;
};

class Orb : public Component {
  public:
    explicit Orb(Stats& stats) : stats_(stats) {}
    void OnTriggerEnter2D(Collider2D&) override { ++stats_.orbContacts; }

  private:
    Stats& stats_;
};

class Ball : public Component {
  public:
    explicit Ball(Stats& stats) : stats_(stats) {}
    void OnTriggerEnter2D(Collider2D&) override { ++stats_.ballContacts; }

  private:
    Stats& stats_;
};

class Particle : public Component {
  public:
    void Start() override {
        rb_ = GetComponent<Rigidbody2D>();
        const float a = Random::Current().Range(-10.0f, 10.0f);
        const float b = Random::Current().Range(-10.0f, 10.0f);
        rb_->AddImpulse(kBurstImpulse * glm::vec2(a, b));
        StartRoutine(Home());
    }
    void Update() override {
        if (!homing_) return;
        const glm::vec2 d = kSinkCentre - glm::vec2(transform().position());
        const float length = glm::length(d);
        if (length > 1e-5f) rb_->AddImpulse(kHomingImpulse * d / length);
    }

  private:
    Routine Home() {
        co_await WaitSeconds{kHomingDelay};
        rb_->SetVelocity(glm::vec2(0.0f));
        homing_ = true;
    }

    Rigidbody2D* rb_ = nullptr;
    bool homing_ = false;
};

class Sink : public Component {
  public:
    explicit Sink(Stats& stats) : stats_(stats) {}
    void OnTriggerEnter2D(Collider2D& other) override {
        GameObject& o = other.gameObject();
        if (!o.CompareTag("Xp") || o.destroyed()) return;
        ++stats_.particlesAbsorbed;
        scene().Destroy(o);
    }

  private:
    Stats& stats_;
};

inline void BuildParticle(GameObject& o) {
    o.SetName("Particle");
    o.SetTag("Xp");
    o.AddComponent<Rigidbody2D>(BodyDef{.gravityScale = 0.0f});
    o.AddComponent<BoxCollider2D>(
        ColliderDef{.isTrigger = true, .size = {kParticleSize, kParticleSize}});
    o.AddComponent<Particle>();
}

/// The orbs' five colours, for a dressed field.
constexpr glm::vec4 kOrbColours[] = {{1.0f, 0.0f, 0.0f, 1.0f},
                                     {0.0f, 1.0f, 0.0f, 1.0f},
                                     {1.0f, 0.92f, 0.02f, 1.0f},
                                     {1.0f, 0.0f, 1.0f, 1.0f},
                                     {1.0f, 1.0f, 1.0f, 1.0f}};

/// A particle as the game draws one: a small cube of its orb's colour.
inline void BuildDressedParticle(GameObject& o) {
    BuildParticle(o);
    o.AddComponent<SpriteRenderer>(SpriteDef{.sprite = {BuiltinShapes::kSquare, nullptr},
                                             .color = kOrbColours[o.id().index % 5],
                                             .size = glm::vec2(kParticleSize),
                                             .order = 3});
}

/// Bursts particles at the ball's position every kBurstEveryFrames frames.
class Spawner : public Component {
  public:
    Spawner(Stats& stats, bool dressed) : stats_(stats), dressed_(dressed) {}
    void Update() override {
        if (++frames_ % kBurstEveryFrames != 0) return;
        const int n = Random::Current().Range(kBurstMin, kBurstMax);
        const glm::vec3 at = transform().position();
        for (int i = 0; i < n; ++i)
            scene().Instantiate(dressed_ ? &BuildDressedParticle : &BuildParticle, at);
        stats_.particlesSpawned += n;
    }

  private:
    Stats& stats_;
    bool dressed_;
    int frames_ = 0;
};

/// Builds the field into `scene`: the ball first, then the orbs in grid order, then the sink.
/// Dressed, the ball, orbs and particles carry sprite renderers as the game's do (for the
/// rendering benchmark); the same random draws either way.
inline void Build(Scene& scene, Stats& stats, bool dressed = false) {
    GameObject& ball = scene.CreateObject("Ball");
    ball.SetTag("Player");
    ball.transform().SetPosition({kBallStart, 0.0f});
    ball.AddComponent<Rigidbody2D>(BodyDef{.gravityScale = 0.0f, .velocity = kBallVelocity});
    ball.AddComponent<CircleCollider2D>(ColliderDef{.radius = kBallRadius});
    ball.AddComponent<Ball>(stats);
    ball.AddComponent<Spawner>(stats, dressed);
    if (dressed)
        ball.AddComponent<SpriteRenderer>(SpriteDef{.color = {0.16f, 0.47f, 1.0f, 1.0f},
                                                    .size = glm::vec2(2.0f * kBallRadius),
                                                    .order = 5});
    for (int i = 0; i < kOrbCount; ++i) {
        GameObject& orb = scene.CreateObject("Orb");
        orb.SetTag("Collectable");
        orb.transform().SetPosition({OrbPosition(i), 0.0f});
        orb.AddComponent<Rigidbody2D>(BodyDef{.gravityScale = 0.0f});
        orb.AddComponent<CircleCollider2D>(ColliderDef{.isTrigger = true, .radius = kOrbRadius});
        orb.AddComponent<Orb>(stats);
        if (dressed)
            orb.AddComponent<SpriteRenderer>(
                SpriteDef{.color = kOrbColours[i % 5], .size = glm::vec2(2.0f * kOrbRadius)});
    }
    GameObject& sink = scene.CreateObject("Sink");
    sink.transform().SetPosition({kSinkCentre, 0.0f});
    sink.AddComponent<BoxCollider2D>(ColliderDef{.isTrigger = true, .size = kSinkSize});
    sink.AddComponent<Sink>(stats);
}

/// The dressed field as the game views it, for the drawing benchmarks: a follow camera on the
/// ball, the main camera and the glow at `glow`.
inline void BuildViewed(Scene& scene, Stats& stats, float glow) {
    Build(scene, stats, true);
    GameObject& rig = scene.CreateObject("CameraRig");
    rig.AddComponent<FollowCamera>(12.0f).SetFollow(&scene.Find("Ball")->transform());
    GameObject& eye = scene.CreateObject("Main Camera");
    eye.SetTag("MainCamera");
    eye.AddComponent<Camera>(12.0f);
    scene.CreateObject("GV").AddComponent<PostVolume>(glow);
}

}  // namespace heavy
