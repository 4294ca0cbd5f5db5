// The orb field of the game scene. Every number comes from the content.
//
// [SECTION] Templates
// [SECTION] Experience bar
// [SECTION] Field
#include "scene/OrbField.h"

#include <algorithm>
#include <array>
#include <string>
#include <vector>

#include "art/GameShapes.h"
#include "ball/BallController.h"
#include "ball/Combo.h"
#include "ball/ObjectFinder.h"
#include "content/Content.h"
#include "content/OrbKeepOut.h"
#include "orbs/CollectableController.h"
#include "orbs/CollectableSpawnManager.h"
#include "orbs/DespawnParticle.h"
#include "orbs/OrbLook.h"
#include "orbs/ParticleLook.h"
#include "orbs/XpBar.h"
#include "orbs/XpBarPulses.h"
#include "orbs/XpHitBox.h"
#include "orbs/collectable.h"
#include "platform/animation/Animator.h"
#include "platform/camera/Camera.h"
#include "platform/camera/ViewAnchor.h"
#include "platform/physics/BoxCollider2D.h"
#include "platform/physics/CircleCollider2D.h"
#include "platform/physics/PhysicsWorld.h"
#include "platform/physics/Rigidbody2D.h"
#include "platform/render/ParticleEffect.h"
#include "platform/render/SpriteRenderer.h"
#include "platform/ui/Canvas.h"
#include "platform/ui/Image.h"
#include "platform/ui/RectTransform.h"

namespace {

// Draw orders: particles over the orbs, both under the ball (10).
constexpr int kOrbOrder = 0;
constexpr int kParticleOrder = 8;

// [SECTION] Templates

ObjectTemplate Particle(const ParticleTunables& p, const char* name, const char* tag, int layer) {
    return [p, name, tag, layer](GameObject& o) {
        o.SetName(name);
        o.SetTag(tag);
        o.SetLayer(layer);
        // The burst eases the scale from this value up to 0.04.
        o.transform().SetLocalScale(glm::vec3(p.scale));
        // The sprite the burst colours is the particle's halo; the spinning spark and the
        // streak behind it are children that take their colour from it.
        o.AddComponent<SpriteRenderer>(SpriteDef{.sprite = {BuiltinShapes::kGlow, nullptr},
                                                 .size = glm::vec2(2.6f * p.size),
                                                 .order = kParticleOrder});
        GameObject& streak = o.scene().CreateObject("Streak", &o);
        streak.AddComponent<SpriteRenderer>(SpriteDef{.sprite = {BuiltinShapes::kGlow, nullptr},
                                                      .color = glm::vec4(0.0f),
                                                      .order = kParticleOrder - 1});
        GameObject& spark = o.scene().CreateObject("Spark", &o);
        spark.AddComponent<SpriteRenderer>(SpriteDef{.sprite = {GameShapes::Get().Diamond, nullptr},
                                                     .color = glm::vec4(0.0f),
                                                     .size = glm::vec2(p.size),
                                                     .order = kParticleOrder + 1});
        // A particle body: a burst of hundreds stays out of the physics library's broadphase.
        o.AddComponent<Rigidbody2D>(BodyDef{
            .mass = p.mass, .gravityScale = 0.0f, .linearDrag = p.linearDrag, .particle = true});
        // A trigger: a spray of particles neither shoves the ball nor piles up on itself, and
        // the hit box's trigger still sees it.
        o.AddComponent<BoxCollider2D>(ColliderDef{.isTrigger = true, .size = glm::vec2(p.size)});
        o.AddComponent<DespawnParticle>();
        auto& look = o.AddComponent<ParticleLook>();
        look.spark = &spark;
        look.streak = &streak;
    };
}

// [SECTION] Experience bar

/// The bar at the top of the screen, over the hit box's place in the view, on a canvas of its
/// own below the main UI (the game-over board covers it).
void BuildXpBar(Scene& scene, const Content& content) {
    const auto& bar = content.tunables.xpBar;
    const float halfHeight = content.tunables.camera.halfHeight;
    const CanvasDef canvasDef{.sortOrder = -1, .column = true};
    const glm::vec2 reference = canvasDef.referenceResolution;
    const float unitsPerWorld = reference.y / (2.0f * halfHeight);
    const glm::vec2 anchor{
        std::clamp(0.5f + bar.offset.x * unitsPerWorld / reference.x, 0.0f, 1.0f),
        std::clamp(0.5f + bar.offset.y / (2.0f * halfHeight), 0.0f, 1.0f)};
    // As wide as the hit box; thin, so the HUD texts beside it stay clear.
    const glm::vec2 size{std::min(bar.size.x * unitsPerWorld, reference.x - 80.0f), 36.0f};

    GameObject& canvas = scene.CreateObject("XpCanvas");
    canvas.AddComponent<RectTransform>(RectDef::Stretch());
    canvas.AddComponent<Canvas>(canvasDef);

    GameObject& holder = scene.CreateObject("XpBar", &canvas);
    holder.AddComponent<RectTransform>(
        RectDef{.anchorMin = anchor, .anchorMax = anchor, .size = size});
    // The track: the hit box's faint colour. Neither image takes the pointer: a press on the
    // bar aims like a press on the field.
    holder.AddComponent<Image>(ImageDef{.colour = content.palette.xpHitBox,
                                        .sprite = {BuiltinShapes::kRoundedSquare, nullptr},
                                        .raycastTarget = false});
    auto& animator = holder.AddComponent<Animator>(AnimatorUpdateMode::UnscaledTime);
    animator.AddState({.name = "XpBarIdle",
                       .duration = 0.0f,
                       .tweens = {{.property = TweenProperty::Scale, .to = {1, 1, 1, 0}}}});
    // A slight swell of the whole bar: the light goes where each particle lands (the glows).
    // Back to idle at its end, so the next absorbed particle plays it again.
    animator.AddState({.name = "XpBarGainAni",
                       .duration = 0.16f,
                       .tweens = {{.property = TweenProperty::Scale,
                                   .from = glm::vec4(1, 1, 1, 0),
                                   .to = {1.0f, 1.12f, 1, 0},
                                   .ease = Ease::Out,
                                   .pingPong = true}},
                       .next = "XpBarIdle"});
    animator.SetDefaultState("XpBarIdle");
    // Before the bar, which finds its glows when it awakes.
    auto& pulses = holder.AddComponent<XpBarPulses>();
    holder.AddComponent<XpBar>();

    GameObject& fill = scene.CreateObject("Bar", &holder);
    fill.AddComponent<RectTransform>(RectDef::Stretch());
    glm::vec4 colour = content.palette.xpHitBox;
    colour.a = 1.0f;
    fill.AddComponent<Image>(ImageDef{.colour = colour,
                                      .sprite = {BuiltinShapes::kRoundedSquare, nullptr},
                                      .type = ImageType::Filled,
                                      .fillMethod = FillMethod::Horizontal,
                                      .fillAmount = 0.0f,
                                      .raycastTarget = false});

    // Over the fill: the bar's flash at a level-up (the level-up beat drives its alpha).
    GameObject& flash = scene.CreateObject("BarFlash", &holder);
    flash.AddComponent<RectTransform>(RectDef::Stretch());
    flash.AddComponent<Image>(ImageDef{.colour = {1.0f, 1.0f, 0.92f, 0.0f},
                                       .sprite = {BuiltinShapes::kRoundedSquare, nullptr},
                                       .raycastTarget = false});

    // Over everything: the glows where absorbed particles land, a few times the bar's height.
    for (int i = 0; i < XpBarPulses::kCount; ++i) {
        GameObject& glow = scene.CreateObject("BarPulse", &holder);
        glow.AddComponent<RectTransform>(RectDef{.size = glm::vec2(4.0f * size.y)});
        pulses.Glows[i] =
            &glow.AddComponent<Image>(ImageDef{.colour = glm::vec4(0.0f),
                                               .sprite = {BuiltinShapes::kGlow, nullptr},
                                               .raycastTarget = false});
        GameObject& core = scene.CreateObject("Core", &glow);
        core.AddComponent<RectTransform>(RectDef{.size = glm::vec2(1.6f * size.y)});
        pulses.Cores[i] =
            &core.AddComponent<Image>(ImageDef{.colour = {1.0f, 1.0f, 0.95f, 0.0f},
                                               .sprite = {BuiltinShapes::kGlow, nullptr},
                                               .raycastTarget = false});
    }
}

/// The trigger the homing particles fly to, kept at the bar's place in the view.
void BuildHitBox(Scene& scene, const Content& content, const GameObject& view) {
    const auto& bar = content.tunables.xpBar;
    GameObject& box = scene.CreateObject("XpHitBox");
    // The layer queries skip: no field query should find the bar.
    box.SetLayer(content.tunables.layers.particles);
    const glm::vec3 eye = view.transform().position();
    box.transform().SetPosition({eye.x + bar.offset.x, eye.y + bar.offset.y, 0.0f});
    box.AddComponent<BoxCollider2D>(ColliderDef{.isTrigger = true, .size = bar.size});
    box.AddComponent<XpHitBox>().XpAmount = bar.XpAmount;
    box.AddComponent<ViewAnchor>(bar.offset, content.tunables.camera.halfHeight);
}

// [SECTION] Field

/// The object that carries the main camera: the one tagged "MainCamera", else the first.
GameObject* MainCameraObject(Scene& scene) {
    std::vector<Camera*> cameras;
    scene.FindObjectsOfType<Camera>(cameras, true);
    for (Camera* c : cameras)
        if (c->gameObject().CompareTag("MainCamera")) return &c->gameObject();
    return cameras.empty() ? nullptr : &cameras.front()->gameObject();
}

}  // namespace

ObjectTemplate OrbField::XpParticle(const Content& content) {
    return Particle(content.tunables.xpParticle, "XpParticle", "Xp",
                    content.tunables.layers.particles);
}

ObjectTemplate OrbField::DeathParticle(const Content& content) {
    return Particle(content.tunables.deathParticle, "DeathParticle", "PP",
                    content.tunables.layers.particles);
}

ObjectTemplate OrbField::Orb(const Content& content) {
    const auto& orb = content.tunables.orb;
    std::array<collectable::Colour, 5> colours{};
    for (size_t i = 0; i < colours.size(); ++i)
        colours[i] = {content.orbColours[i].sprite, content.orbColours[i].effect};
    return [orb, colours, layer = content.tunables.layers.orbs,
            particle = XpParticle(content)](GameObject& o) {
        o.SetName("Orb");
        o.SetTag("Collectable");
        o.SetLayer(layer);
        // Clear until the orb has drawn its colour: a batch laid out mid-frame must not show
        // white for the frame before its first Start.
        o.AddComponent<SpriteRenderer>(SpriteDef{.sprite = {GameShapes::Get().Orb, nullptr},
                                                 .color = glm::vec4(0.0f),
                                                 .size = glm::vec2(2.0f * orb.radius),
                                                 .order = kOrbOrder});
        // Dynamic without gravity: the physics reports orb-on-orb contacts only for bodies
        // that simulate. Asleep once its first step has met what it was laid on, so a new
        // layout costs no more than the field at rest.
        o.AddComponent<Rigidbody2D>(BodyDef{.gravityScale = 0.0f, .startAsleep = true});
        o.AddComponent<CircleCollider2D>(ColliderDef{.isTrigger = true, .radius = orb.radius});
        GameObject& sparkle = o.scene().CreateObject("Sparkle", &o);
        sparkle.AddComponent<ParticleEffect>(
            ParticleEffectDef{.size = 0.5f * orb.radius, .radius = orb.radius});
        GameObject& glow = o.scene().CreateObject("Glow", &o);
        glow.AddComponent<SpriteRenderer>(SpriteDef{.sprite = {BuiltinShapes::kGlow, nullptr},
                                                    .color = glm::vec4(0.0f),
                                                    .size = glm::vec2(7.0f * orb.radius),
                                                    .order = kOrbOrder - 1});
        GameObject& shine = o.scene().CreateObject("Shine", &o);
        shine.transform().SetLocalPosition({-0.36f * orb.radius, 0.4f * orb.radius, 0.0f});
        shine.AddComponent<SpriteRenderer>(SpriteDef{.sprite = {BuiltinShapes::kGlow, nullptr},
                                                     .color = glm::vec4(0.0f),
                                                     .size = glm::vec2(0.9f * orb.radius),
                                                     .order = kOrbOrder + 1});
        auto& look = o.AddComponent<OrbLook>();
        look.glow = &glow;
        look.shine = &shine;
        auto& c = o.AddComponent<collectable>();
        c.particleTemplate = particle;
        c.LowAmount = orb.LowAmount;
        c.MinAmount = orb.MinAmount;
        c.MaxAmount = orb.MaxAmount;
        c.Colours = colours;
    };
}

void OrbField::Build(Scene& scene, const Content& content, GameObject& ball,
                     GameObject& cameraRig) {
    const Tunables& t = content.tunables;

    // Burst particles meet the hit box alone, which shares their layer so that queries skip
    // both; particles never meet each other.
    PhysicsWorld::Current().SetLayerMask(t.layers.particles,
                                         PhysicsWorld::LayerBit(t.layers.particles));

    // The registry comes first: it takes its place before any spawner lays out.
    GameObject& registry = scene.CreateObject("CollectableController");
    registry.AddComponent<CollectableController>().limits = t.orbRegistryLimits;

    GameObject& spawnerObject = scene.CreateObject("OrbSpawner");
    auto& spawner = spawnerObject.AddComponent<CollectableSpawnManager>();
    spawner.limits = t.orbSpawner.limits;
    spawner.numCopies = t.orbSpawner.numCopies;
    spawner.iscollectable = true;
    spawner.Template = Orb(content);
    spawner.keepOut = OrbKeepOut::FromHazards(content);

    GameObject* mainCamera = MainCameraObject(scene);
    GameObject& view = mainCamera ? *mainCamera : cameraRig;
    BuildXpBar(scene, content);
    BuildHitBox(scene, content, view);

    auto& finder = view.AddComponent<ObjectFinder>();
    finder.layers =
        PhysicsWorld::LayerBit(t.layers.orbs) | PhysicsWorld::LayerBit(t.layers.hazards);

    // Switched on by the "Combo++" gadget.
    auto& combo = ball.AddComponent<Combo>();
    combo.layers = PhysicsWorld::LayerBit(t.layers.orbs);
    combo.SetEnabled(false);
    if (auto* controller = ball.GetComponent<BallController>())
        controller->deathParticle = DeathParticle(content);
}
