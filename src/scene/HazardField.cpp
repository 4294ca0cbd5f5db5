// The hazard field of the game scene. Every number comes from the content.
//
// [SECTION] Black holes
// [SECTION] Missiles
// [SECTION] Triangles
// [SECTION] Field
#include "scene/HazardField.h"

#include <array>
#include <cmath>

#include "art/FaceVelocity.h"
#include "art/GameShapes.h"
#include "content/Content.h"
#include "hazards/Blackhole.h"
#include "hazards/HazardLevels.h"
#include "hazards/Missle.h"
#include "hazards/MissleLaunch.h"
#include "hazards/Tri.h"
#include "hazards/csRotate.h"
#include "platform/core/StableMath.h"
#include "platform/physics/BoxCollider2D.h"
#include "platform/physics/CircleCollider2D.h"
#include "platform/physics/PhysicsWorld.h"
#include "platform/physics/PolygonCollider2D.h"
#include "platform/physics/Rigidbody2D.h"
#include "platform/render/ParticleEffect.h"
#include "platform/render/SpriteRenderer.h"

namespace {

// Draw orders: the pull hint under the orbs (0), the hazards over them, under the particles (8).
constexpr int kHintOrder = -2;
constexpr int kHazardOrder = 2;
// Thickness of a triangle's deadly edge: thinner than the ball, outside the solid side so the
// ball meets it before the bounce.
constexpr float kEdgeThickness = TrianglePlacement::kEdgeThickness;

glm::vec4 Faded(glm::vec4 c, float alpha) { return {c.r, c.g, c.b, c.a * alpha}; }

SpriteRenderer& Draw(GameObject& o, ShapeId shape, glm::vec4 colour, glm::vec2 size,
                     int order = kHazardOrder) {
    return o.AddComponent<SpriteRenderer>(
        SpriteDef{.sprite = {shape, nullptr}, .color = colour, .size = size, .order = order});
}

}  // namespace

// [SECTION] Black holes

GameObject& HazardField::BlackHole(Scene& scene, const Content& content,
                                   const BlackholePlacement& b) {
    const FieldPalette& palette = content.palette;
    const GameShapes& shapes = GameShapes::Get();
    GameObject& hole = scene.CreateObject("Blackhole");
    hole.SetTag("Death");
    hole.SetLayer(content.tunables.layers.hazards);
    hole.transform().SetPosition({b.position, 0.0f});
    // The hole's own sprite is the glow around it: hidden for good once off screen, while the
    // children come back whenever the object finder sees the core.
    Draw(hole, BuiltinShapes::kGlow, Faded(palette.blackHole, 0.7f),
         glm::vec2(7.0f * b.coreRadius));
    // No body of its own: its pull would find it and destroy it.
    hole.AddComponent<CircleCollider2D>(ColliderDef{.isTrigger = true, .radius = b.coreRadius});
    auto& pull = hole.AddComponent<Blackhole>();
    pull.FastRadius = b.FastRadius;
    pull.skippedLayer = content.tunables.layers.particles;

    // How far it pulls, shown: a dashed rim turning slowly, and dust drawn in from it.
    GameObject& hint = scene.CreateObject("PullHint", &hole);
    Draw(hint, shapes.PullHint, Faded(palette.blackHole, 0.55f), glm::vec2(2.0f * b.FastRadius),
         kHintOrder);
    hint.AddComponent<csRotate>().ZRotateSpeed = 0.4f;
    GameObject& dust = scene.CreateObject("Dust", &hole);
    dust.AddComponent<ParticleEffect>(ParticleEffectDef{.startColor = palette.blackHole,
                                                        .rate = 18.0f,
                                                        .lifetime = 1.2f,
                                                        .speed = -0.85f * b.FastRadius / 1.2f,
                                                        .size = 0.1f,
                                                        .radius = b.FastRadius,
                                                        .order = kHintOrder + 1});
    GameObject& swirl = scene.CreateObject("Swirl", &hole);
    Draw(swirl, shapes.Vortex, palette.blackHole, glm::vec2(6.0f * b.coreRadius), kHazardOrder);
    swirl.AddComponent<csRotate>().ZRotateSpeed = 5.0f;
    GameObject& core = scene.CreateObject("Core", &hole);
    Draw(core, BuiltinShapes::kCircle, palette.blackHoleCore, glm::vec2(2.0f * b.coreRadius),
         kHazardOrder + 1);
    return hole;
}

// [SECTION] Missiles

ObjectTemplate HazardField::Missile(const Content& content) {
    const MissileTemplate m = content.hazards.missile;
    const glm::vec4 colour = content.palette.missile;
    const int layer = content.tunables.layers.hazards;
    const GameShapes& shapes = GameShapes::Get();
    return [m, colour, layer, body = shapes.Missile, exhaust = shapes.Flame](GameObject& o) {
        o.SetName("Missle");
        o.SetTag("Death");
        o.SetLayer(layer);
        o.AddComponent<Rigidbody2D>(BodyDef{.gravityScale = 0.0f, .allowSleep = false});
        o.AddComponent<CircleCollider2D>(ColliderDef{.isTrigger = true, .radius = m.radius});
        const float length = 5.0f * m.radius;
        Draw(o, body, colour, glm::vec2(length), kHazardOrder + 1);
        // The trail streams from the tail; the missile turns nose first, so it trails behind.
        GameObject& flame = o.scene().CreateObject("Flame", &o);
        flame.transform().SetLocalPosition({0.0f, -0.95f * length, 0.0f});
        Draw(flame, exhaust, {1.0f, 0.72f, 0.3f, 1.0f}, {0.55f * length, 1.4f * length},
             kHazardOrder);
        flame.AddComponent<ParticleEffect>(ParticleEffectDef{.startColor = colour,
                                                             .rate = 30.0f,
                                                             .lifetime = 0.3f,
                                                             .speed = 0.5f,
                                                             .size = 0.8f * m.radius,
                                                             .radius = 0.2f * length,
                                                             .order = kHazardOrder});
        o.AddComponent<FaceVelocity>();
        auto& missile = o.AddComponent<Missle>();
        missile.TrackPlayer = m.TrackPlayer;
        missile.Radius = m.Radius;
        missile.speed = m.speed;
    };
}

GameObject& HazardField::Launcher(Scene& scene, const Content& content,
                                  const MissileLauncherPlacement& l) {
    GameObject& launcher = scene.CreateObject("MissleLaunch");
    launcher.SetLayer(content.tunables.layers.hazards);
    launcher.transform().SetPosition({l.position, 0.0f});
    const GameShapes& shapes = GameShapes::Get();
    Draw(launcher, shapes.Launcher, content.palette.missileLauncher, glm::vec2(2.0f * l.radius));
    // Untagged: the ball flies over it; the trigger is what the object finder sees.
    launcher.AddComponent<CircleCollider2D>(ColliderDef{.isTrigger = true, .radius = l.radius});
    GameObject& spawn = scene.CreateObject("MissleSpawnPos", &launcher);
    spawn.transform().SetLocalPosition({l.spawnOffset, 0.0f});
    GameObject& range = scene.CreateObject("RangeHint", &launcher);
    Draw(range, shapes.PullHint, Faded(content.palette.missile, 0.35f), glm::vec2(2.0f * l.Radius),
         kHintOrder);
    GameObject& muzzle = scene.CreateObject("Muzzle", &launcher);
    muzzle.transform().SetLocalPosition({l.spawnOffset, 0.0f});
    Draw(muzzle, BuiltinShapes::kGlow, Faded(content.palette.missile, 0.8f),
         glm::vec2(1.2f * l.radius), kHazardOrder + 1);

    auto& fire = launcher.AddComponent<MissleLaunch>();
    fire.Missle = Missile(content);
    fire.MissleSpawnPos = &spawn;
    fire.MissleCounter = l.MissleCounter;
    fire.Timer = l.Timer;
    fire.Radius = l.Radius;
    return launcher;
}

// [SECTION] Triangles

GameObject& HazardField::Triangle(Scene& scene, const Content& content,
                                  const TrianglePlacement& t) {
    const float r = t.extent();
    // Corners as the triangle sprite draws them: one at the top, on the circle of radius r.
    std::array<glm::vec2, 3> corners;
    for (int i = 0; i < 3; ++i) {
        const float a = glm::radians(90.0f + 120.0f * static_cast<float>(i));
        corners[static_cast<size_t>(i)] = {r * StableMath::Cos(a), r * StableMath::Sin(a)};
    }
    GameObject& tri = scene.CreateObject("Tri");
    tri.SetTag("TriCollider");
    tri.SetLayer(content.tunables.layers.hazards);
    tri.transform().SetPosition({t.position, 0.0f});
    const GameShapes& shapes = GameShapes::Get();
    Draw(tri, shapes.Triangle, Faded(content.palette.triangle, 0.85f), glm::vec2(2.0f * r));
    tri.AddComponent<PolygonCollider2D>(
        ColliderDef{.points = {corners.begin(), corners.end()}, .bounciness = t.bounciness});
    // The rim is a child: the triangle hides its own sprite off screen for good, not this.
    GameObject& rim = scene.CreateObject("Rim", &tri);
    // The rim's outline sits inside its box by the glow's reach (0.12 of the half-size).
    Draw(rim, shapes.TriangleRim, content.palette.triangle, glm::vec2(2.0f * r / 0.88f),
         kHazardOrder);
    for (int i = 0; i < t.deadlyEdges; ++i) {
        const glm::vec2 a = corners[static_cast<size_t>(i)];
        const glm::vec2 b = corners[static_cast<size_t>((i + 1) % 3)];
        const glm::vec2 mid = 0.5f * (a + b);
        const glm::vec2 out = glm::normalize(mid);
        GameObject& edge = scene.CreateObject("TriEdge", &tri);
        edge.SetTag("Death");
        edge.SetLayer(content.tunables.layers.hazards);
        edge.transform().SetLocalPosition({mid + out * (0.5f * kEdgeThickness), 0.0f});
        edge.transform().SetAngleZ(glm::degrees(StableMath::Atan2(b.y - a.y, b.x - a.x)));
        const glm::vec2 size{glm::length(b - a), kEdgeThickness};
        edge.AddComponent<BoxCollider2D>(ColliderDef{.isTrigger = true, .size = size});
        Draw(edge, BuiltinShapes::kSquare, content.palette.deathBorder, size, kHazardOrder + 1);
        GameObject& glow = scene.CreateObject("EdgeGlow", &edge);
        Draw(glow, BuiltinShapes::kGlow, Faded(content.palette.deathBorder, 0.45f),
             {size.x * 1.2f, 5.0f * kEdgeThickness}, kHazardOrder);
    }
    auto& spin = tri.AddComponent<csRotate>();
    spin.XRotateSpeed = t.XRotateSpeed;
    spin.YRotateSpeed = t.YRotateSpeed;
    spin.ZRotateSpeed = t.ZRotateSpeed;
    tri.AddComponent<Tri>();
    return tri;
}

// [SECTION] Field

void HazardField::Build(Scene& scene, const Content& content) {
    const HazardLayout& h = content.hazards;
    // Hazards do nothing to each other: a missile through a core, a launcher or another
    // missile would only cost contacts. They still meet the ball and the orbs (whose own rule
    // makes them vanish on "Death" and "TriCollider"); the pull's query takes its own mask.
    const int layer = content.tunables.layers.hazards;
    PhysicsWorld::Current().SetLayersCollide(layer, layer, false);
    auto& levels = scene.CreateObject("HazardLevels").AddComponent<HazardLevels>();
    levels.clearance = h.clearance + content.tunables.ball.radius;
    // The band that first counts the i-th hazard of a kind lets it in.
    auto fromLevel = [&h](int HazardBand::*count, size_t i) { return h.FromLevel(count, i); };
    // A hazard in no band is never part of a run, so it is not built.
    auto place = [&](int level, float reach, auto build) {
        if (level < 0) return;
        GameObject& o = build();
        if (level > 1) levels.Wait(o, level, reach);
    };
    for (size_t i = 0; i < h.blackHoles.size(); ++i)
        place(fromLevel(&HazardBand::blackHoles, i), h.blackHoles[i].reach(),
              [&]() -> GameObject& { return BlackHole(scene, content, h.blackHoles[i]); });
    for (size_t i = 0; i < h.missileLaunchers.size(); ++i)
        place(fromLevel(&HazardBand::missileLaunchers, i), h.missileLaunchers[i].reach(),
              [&]() -> GameObject& { return Launcher(scene, content, h.missileLaunchers[i]); });
    for (size_t i = 0; i < h.triangles.size(); ++i)
        place(fromLevel(&HazardBand::triangles, i), h.triangles[i].reach(),
              [&]() -> GameObject& { return Triangle(scene, content, h.triangles[i]); });
}
