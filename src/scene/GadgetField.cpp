// The teleport pads are a pair of glowing rings turning against each other; a nebula launcher
// is two hexagons of light turning against each other in a faint haze, with a slow drift of
// sparks. Every number comes from the content.
#include "scene/GadgetField.h"

#include "art/GameShapes.h"
#include "content/Content.h"
#include "hazards/MoreFunItemsHandler.h"
#include "hazards/NebulaLaucnher.h"
#include "hazards/Teleport.h"
#include "hazards/TeleportManager.h"
#include "hazards/csRotate.h"
#include "orbs/CollectableSpawnManager.h"
#include "platform/physics/CircleCollider2D.h"
#include "platform/physics/PhysicsWorld.h"
#include "platform/render/ParticleEffect.h"
#include "platform/render/SpriteRenderer.h"
#include "platform/scene/Scene.h"

namespace {

// Under the orbs (0), over the field's borders (-5).
constexpr int kGadgetOrder = -1;

// Multiplies the alpha the colour already has: 0.5 faded by 0.4 comes out as 0.2.
glm::vec4 Faded(glm::vec4 c, float alpha) { return {c.r, c.g, c.b, c.a * alpha}; }

// Returns the recipe for one pad and builds nothing itself. Radius, colour and layer are captured
// by value, so the recipe can run after this call without pointing into the content, and later
// changes to the content do not reach it.
ObjectTemplate Pad(const Content& content) {
    const GadgetSpawnerTunables& t = content.hazards.teleportPads;
    return [radius = t.radius, colour = content.palette.teleportPad,
            layer = content.tunables.layers.gadgets](GameObject& o) {
        o.SetName("TeleportPad");
        // Must be the layer whose mask Build sets, and on this object, since it carries the
        // collider; the inner ring has none.
        o.SetLayer(layer);
        const ShapeId ring = GameShapes::Get().Ring;
        // Larger than the trigger: a radius of 0.5 gives a sprite size of 1.3 against a trigger
        // 1.0 across.
        o.AddComponent<SpriteRenderer>(SpriteDef{.sprite = {ring, nullptr},
                                                 .color = colour,
                                                 .size = glm::vec2(2.6f * radius),
                                                 .order = kGadgetOrder});
        GameObject& inner = o.scene().CreateObject("InnerRing", &o);
        inner.AddComponent<SpriteRenderer>(SpriteDef{.sprite = {ring, nullptr},
                                                     .color = Faded(colour, 0.8f),
                                                     .size = glm::vec2(1.5f * radius),
                                                     .order = kGadgetOrder});
        o.AddComponent<CircleCollider2D>(ColliderDef{.isTrigger = true, .radius = radius});
        o.AddComponent<Teleport>();
    };
}

// A recipe like Pad's, from the launcher's own tunables: the root holds the haze, the trigger and
// the behaviour, while the hexagons and sparks are children sized from the same radius.
ObjectTemplate Nebula(const Content& content) {
    const GadgetSpawnerTunables& t = content.hazards.nebulaLaunchers;
    return [radius = t.radius, colour = content.palette.nebulaLauncher,
            layer = content.tunables.layers.gadgets](GameObject& o) {
        o.SetName("NebulaLauncher");
        o.SetLayer(layer);
        // A faint haze round two hexagons turning against each other: a shape of its own, that
        // no burst's sparks or orb's glow could pass for.
        o.AddComponent<SpriteRenderer>(SpriteDef{.sprite = {BuiltinShapes::kGlow, nullptr},
                                                 .color = Faded(colour, 0.4f),
                                                 .size = glm::vec2(3.6f * radius),
                                                 .order = kGadgetOrder});
        const ShapeId hexagon = GameShapes::Get().Hexagon;
        GameObject& shell = o.scene().CreateObject("NebulaShell", &o);
        shell.AddComponent<SpriteRenderer>(SpriteDef{.sprite = {hexagon, nullptr},
                                                     .color = Faded(colour, 0.3f),
                                                     .size = glm::vec2(2.3f * radius),
                                                     .order = kGadgetOrder});
        // The spin sits on the child, so it turns neither the root nor the heart. The heart's
        // opposite sign turns it the other way, at twice this rate.
        shell.AddComponent<csRotate>().ZRotateSpeed = -0.8f;
        GameObject& heart = o.scene().CreateObject("NebulaHeart", &o);
        heart.AddComponent<SpriteRenderer>(SpriteDef{.sprite = {hexagon, nullptr},
                                                     .color = colour,
                                                     .size = glm::vec2(1.1f * radius),
                                                     .order = kGadgetOrder});
        heart.AddComponent<csRotate>().ZRotateSpeed = 1.6f;
        GameObject& sparks = o.scene().CreateObject("NebulaSparks", &o);
        // About 8 sparks are alive at once (6 × 1.4 = 8.4), each drifting some 0.49 units (0.35 ×
        // 1.4). The speed does not scale with the radius, so a larger launcher needs more of it
        // for the same look.
        sparks.AddComponent<ParticleEffect>(ParticleEffectDef{.startColor = colour,
                                                              .rate = 6.0f,
                                                              .lifetime = 1.4f,
                                                              .speed = 0.35f,
                                                              .size = 0.4f * radius,
                                                              .radius = 0.9f * radius});
        o.AddComponent<CircleCollider2D>(ColliderDef{.isTrigger = true, .radius = radius});
        o.AddComponent<NebulaLaucnher>();
    };
}

// `t` must be the tunables that `tmpl` was made from, or the copies and limits of one gadget would
// go with the size of another.
CollectableSpawnManager& Spawner(Scene& scene, const char* name, const GadgetSpawnerTunables& t,
                                 ObjectTemplate tmpl) {
    auto& spawner = scene.CreateObject(name).AddComponent<CollectableSpawnManager>();
    spawner.limits = t.limits;
    spawner.numCopies = t.numCopies;
    spawner.Template = std::move(tmpl);
    // Switched on by its gadget.
    spawner.SetEnabled(false);
    return spawner;
}

}  // namespace

// The ball must already be on its final layer: the mask is worked out from it once, here, and does
// not follow a later change. One call covers pads and launchers, as they share a layer.
void GadgetField::Build(Scene& scene, const Content& content, const GameObject& ball) {
    // Pads and launchers act on the ball only: nothing else on the field makes contacts
    // with them.
    PhysicsWorld::Current().SetLayerMask(content.tunables.layers.gadgets,
                                         PhysicsWorld::LayerBit(ball.layer()));
    // Made first, then handed the manager and both spawners as they are built below; all three
    // fields are set before Build returns.
    auto& handler = scene.CreateObject("MoreFunItemsHandler").AddComponent<MoreFunItemsHandler>();

    GameObject& manager = scene.CreateObject("TeleportManager");
    manager.AddComponent<TeleportManager>();
    // The whole object goes inactive here, while the spawners keep active objects with only the
    // component disabled, so the two need different calls to switch on.
    manager.SetActive(false);
    handler.Telelportmanager = &manager;

    handler.CSM_Teleport =
        &Spawner(scene, "TeleportSpawner", content.hazards.teleportPads, Pad(content));
    handler.CSM_Nublua =
        &Spawner(scene, "NebulaSpawner", content.hazards.nebulaLaunchers, Nebula(content));
}
