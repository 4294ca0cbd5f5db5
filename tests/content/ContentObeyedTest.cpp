// Every tunable the content holds reaches the scene built from it: each row changes one field
// in a copy of the shipped content and looks for the new value in the built scene, and for the
// shipped value's absence, so that a row whose field is ignored (or read into the wrong place)
// fails.
#include <gtest/gtest.h>

#include <functional>
#include <nlohmann/json.hpp>
#include <string>
#include <vector>

#include "art/GameShapes.h"
#include "art/SpaceBackdrop.h"
#include "ball/BallController.h"
#include "ball/ObjectFinder.h"
#include "economy/ChallengeManager.h"
#include "economy/Rewards.h"
#include "game/CameraShake.h"
#include "game/TimeManager.h"
#include "orbs/CollectableController.h"
#include "orbs/CollectableSpawnManager.h"
#include "orbs/CreateCubeParticle.h"
#include "orbs/XpHitBox.h"
#include "orbs/collectable.h"
#include "platform/animation/Animator.h"
#include "platform/camera/Camera.h"
#include "platform/camera/FollowCamera.h"
#include "platform/physics/BoxCollider2D.h"
#include "platform/physics/CircleCollider2D.h"
#include "platform/physics/PhysicsWorld.h"
#include "platform/physics/Rigidbody2D.h"
#include "platform/render/LineRenderer.h"
#include "platform/render/PostVolume.h"
#include "platform/render/SpriteRenderer.h"
#include "platform/ui/Image.h"
#include "platform/ui/Text.h"
#include "support/ContentFixture.h"
#include "support/GameSession.h"
#include "ui/AudioManager.h"
#include "ui/UiManager.h"

namespace {

using nlohmann::json;

// One tunable and the two steps that test it. The test applies `edit` to the parsed `file`, builds
// a session from the result and asks `follows` about it; it also asks `follows` about a session of
// the shipped content, where the answer must be no.
struct Row {
    const char* file;
    // A label for the failure trace only: nothing looks the path up, so `edit` has to change the
    // field named here.
    const char* field;
    std::function<void(json&)> edit;
    /// Whether the built scene shows the edited value.
    std::function<bool(GameSession&)> follows;
};

// An absolute tolerance: decimals such as 0.35 have no exact float, and positions go through a few
// sums before they are read back. The edits have to differ from the shipped values by more than
// this.
bool Near(float a, float b) { return std::abs(a - b) < 1e-5f; }
bool Near(glm::vec2 a, glm::vec2 b) { return Near(a.x, b.x) && Near(a.y, b.y); }
// Compares red, green and blue; alpha takes no part, so a row for a colour says nothing about how
// opaque it is.
bool Near(glm::vec4 a, glm::vec4 b) { return Near(glm::vec2(a), glm::vec2(b)) && Near(a.z, b.z); }

// Turns the bytes of a "#RRGGBB" text into the 0 to 1 range of the scene's colours: "#102030" is
// Rgb(16, 32, 48), about (0.063, 0.125, 0.188), with an alpha of 1.
glm::vec4 Rgb(int r, int g, int b) { return glm::vec4(r, g, b, 255) / 255.0f; }

// The scene must hold an object of this name, since the result of the search is used without a
// test.
GameObject& Object(GameSession& g, const char* name) { return *g.t.scene().Find(name); }
GameObject& Ball(GameSession& g) { return Object(g, "Ball"); }

// The component of type T on the object, which must have one: for a child or component that may be
// absent, test the pointer instead, as the particle rows do for the spark.
template <class T>
T& On(GameObject& o) {
    return *o.GetComponent<T>();
}

// Whichever orb the search returns will do for the rows, as they look at values that the content
// sets for orbs in general. There has to be at least one in the scene.
collectable& AnOrb(GameSession& g) { return *g.t.scene().FindObjectOfType<collectable>(); }

/// A copy of the particle an orb's burst or the ball's death sprays.
GameObject& XpParticle(GameSession& g) {
    // The template is copied into the scene, so the rows measure what a burst would produce. Each
    // call adds one more copy, which does no harm because a session serves a single row.
    return g.t.scene().Instantiate(AnOrb(g).particleTemplate, glm::vec3(0.0f));
}
GameObject& DeathParticle(GameSession& g) {
    return g.t.scene().Instantiate(On<BallController>(Ball(g)).deathParticle, glm::vec3(0.0f));
}

// Looked up by name because the scene has several spawners of this one class; a search by type
// could return the wrong one.
CollectableSpawnManager& Spawner(GameSession& g, const char* name) {
    return On<CollectableSpawnManager>(Object(g, name));
}
/// A copy of what a gadget spawner lays out.
GameObject& Copy(GameSession& g, const char* spawner) {
    // Copying the template directly means that a row does not depend on whether the spawner has
    // laid anything out yet.
    return g.t.scene().Instantiate(Spawner(g, spawner).Template, glm::vec3(0.0f));
}

// The first sound is the one built from Sounds[0], the entry that the rows for sounds.json edit.
// The session is not needed; the parameter keeps the call like those of the other helpers.
Sounds& FirstSound(GameSession&) { return AudioManager::instance->sounds.front(); }

/// Rows for the four fields of a particle template.
void ParticleRows(std::vector<Row>& rows, const char* key, GameObject& (*copy)(GameSession&)) {
    // The lambdas below run long after this function has returned, so they take the key and the
    // `copy` function by value. The four rows share the key as their label: a failure names the
    // template, not which of its four fields was ignored.
    const std::string k = key;
    rows.push_back({"tunables.json", key, [k](json& d) { d[k]["size"] = 2.5; },
                    [copy](GameSession& g) {
                        // The spark is the particle as drawn; its halo and streak grow with it.
                        GameObject& particle = copy(g);
                        // The spark is a child and may be missing. The test of the pointer comes
                        // first in the condition below, so a missing spark fails the row instead
                        // of crashing the run.
                        GameObject* spark = particle.FindChild("Spark");
                        // The one number has to reach both the drawn spark and the collider, or
                        // the particle would look larger or smaller than what it hits.
                        return spark && Near(On<SpriteRenderer>(*spark).size(), glm::vec2(2.5f)) &&
                               Near(On<BoxCollider2D>(particle).size(), glm::vec2(2.5f));
                    }});
    // 0.03125 is 1/32, which a float holds exactly, so no rounding is added on the way from the
    // file to the transform.
    rows.push_back(
        {"tunables.json", key, [k](json& d) { d[k]["scale"] = 0.03125; },
         [copy](GameSession& g) { return Near(copy(g).transform().localScale().x, 0.03125f); }});
    rows.push_back(
        {"tunables.json", key, [k](json& d) { d[k]["mass"] = 2.5; },
         [copy](GameSession& g) { return Near(On<Rigidbody2D>(copy(g)).mass(), 2.5f); }});
    rows.push_back(
        {"tunables.json", key, [k](json& d) { d[k]["linearDrag"] = 6.5; },
         [copy](GameSession& g) { return Near(On<Rigidbody2D>(copy(g)).linearDrag(), 6.5f); }});
}

// The table of all rows. A new tunable needs a row here, with a value that differs from the
// shipped one and that the content loader still accepts. The rows do not depend on each other or
// on their order, because each gets a fresh copy of the content and its own sessions.
std::vector<Row> Rows() {
    std::vector<Row> rows = {
        // tunables.json
        {"tunables.json", "ball.position",
         [](json& d) {
             // A braced list of two numbers becomes a JSON array, [0.5, -1.5]. Only a list whose
             // elements are all pairs starting with a string would become an object.
             d["ball"]["position"] = {0.5, -1.5};
         },
         [](GameSession& g) {
             // Read after the session has made two steps, so the ball must also have stayed where
             // it was put.
             return Near(glm::vec2(Ball(g).transform().position()), {0.5f, -1.5f});
         }},
        {"tunables.json", "ball.radius", [](json& d) { d["ball"]["radius"] = 0.375; },
         [](GameSession& g) {
             // The collider takes the radius and the sprite the diameter: 0.375 gives a picture
             // 0.75 across. Checking both keeps the ball's look and its touch the same size.
             return Near(On<CircleCollider2D>(Ball(g)).radius(), 0.375f) &&
                    Near(On<SpriteRenderer>(Ball(g)).size(), glm::vec2(0.75f));
         }},
        {"tunables.json", "ball.mass", [](json& d) { d["ball"]["mass"] = 3.0; },
         [](GameSession& g) { return Near(On<Rigidbody2D>(Ball(g)).mass(), 3.0f); }},
        {"tunables.json", "ball.linearDrag", [](json& d) { d["ball"]["linearDrag"] = 0.5; },
         [](GameSession& g) { return Near(On<Rigidbody2D>(Ball(g)).linearDrag(), 0.5f); }},
        {"tunables.json", "ball.speed", [](json& d) { d["ball"]["speed"] = 7.5; },
         [](GameSession& g) { return Near(On<BallController>(Ball(g)).speed, 7.5f); }},
        {"tunables.json", "time.SlowdownFactor",
         [](json& d) { d["time"]["SlowdownFactor"] = 0.25; },
         [](GameSession&) { return Near(TimeManager::instance->SlowdownFactor, 0.25f); }},
        {"tunables.json", "time.SlowdownLength", [](json& d) { d["time"]["SlowdownLength"] = 2.5; },
         [](GameSession&) { return Near(TimeManager::instance->SlowdownLength, 2.5f); }},
        {"tunables.json", "time.fixedDeltaTime",
         [](json& d) { d["time"]["fixedDeltaTime"] = 0.0078125; },
         [](GameSession& g) { return Near(g.t.time().fixedDeltaTime(), 0.0078125f); }},
        {"tunables.json", "camera.halfHeight", [](json& d) { d["camera"]["halfHeight"] = 6.0; },
         [](GameSession& g) {
             // The camera and the follow camera each keep a half-height of their own, and a value
             // that reached only one of them would not pass.
             return Near(Camera::main()->orthographicSize(), 6.0f) &&
                    Near(g.t.scene().FindObjectOfType<FollowCamera>()->orthographicSize(), 6.0f);
         }},
        {"tunables.json", "camera.ZoomLength", [](json& d) { d["camera"]["ZoomLength"] = 8.5; },
         [](GameSession& g) {
             return Near(g.t.scene().FindObjectOfType<CameraShake>()->ZoomLength, 8.5f);
         }},
        {"tunables.json", "camera.CamStartPoint",
         [](json& d) {
             d["camera"]["CamStartPoint"] = {1.5, 2.5};
         },
         [](GameSession& g) {
             return Near(glm::vec2(Object(g, "CamStartPoint").transform().position()),
                         {1.5f, 2.5f});
         }},
        {"tunables.json", "camera.lookAhead.seconds",
         [](json& d) { d["camera"]["lookAhead"]["seconds"] = 0.35; },
         [](GameSession& g) {
             return Near(g.t.scene().FindObjectOfType<FollowCamera>()->lookAhead().seconds, 0.35f);
         }},
        {"tunables.json", "camera.lookAhead.limit",
         [](json& d) {
             d["camera"]["lookAhead"]["limit"] = {0.25, 2.0};
         },
         [](GameSession& g) {
             // The two numbers differ, so a limit whose axes were swapped on the way would fail.
             return Near(g.t.scene().FindObjectOfType<FollowCamera>()->lookAhead().limit,
                         {0.25f, 2.0f});
         }},
        {"tunables.json", "camera.lookAhead.smoothing",
         [](json& d) { d["camera"]["lookAhead"]["smoothing"] = 1.25; },
         [](GameSession& g) {
             return Near(g.t.scene().FindObjectOfType<FollowCamera>()->lookAhead().smoothing,
                         1.25f);
         }},
        {"tunables.json", "burst.startAmount", [](json& d) { d["burst"]["startAmount"] = 4; },
         [](GameSession&) { return CreateCubeParticle::startAmount == 4; }},
        {"tunables.json", "burst.AddingAmount", [](json& d) { d["burst"]["AddingAmount"] = 33; },
         [](GameSession&) { return CreateCubeParticle::AddingAmount == 33; }},
        {"tunables.json", "orb.LowAmount", [](json& d) { d["orb"]["LowAmount"] = 0.625; },
         [](GameSession& g) { return Near(AnOrb(g).LowAmount, 0.625f); }},
        {"tunables.json", "orb.MinAmount", [](json& d) { d["orb"]["MinAmount"] = 0.75; },
         [](GameSession& g) { return Near(AnOrb(g).MinAmount, 0.75f); }},
        {"tunables.json", "orb.MaxAmount", [](json& d) { d["orb"]["MaxAmount"] = 0.875; },
         [](GameSession& g) { return Near(AnOrb(g).MaxAmount, 0.875f); }},
        {"tunables.json", "orb.radius", [](json& d) { d["orb"]["radius"] = 0.375; },
         [](GameSession& g) {
             return Near(On<CircleCollider2D>(AnOrb(g).gameObject()).radius(), 0.375f);
         }},
        {"tunables.json", "orbSpawner.limits",
         [](json& d) {
             d["orbSpawner"]["limits"] = {6, 1.5};
         },
         [](GameSession&) {
             // The orb spawner has an accessor of its own; the gadget spawners further down are
             // found by name.
             return Near(CollectableSpawnManager::OrbSpawner()->limits, {6.0f, 1.5f});
         }},
        {"tunables.json", "orbSpawner.numCopies", [](json& d) { d["orbSpawner"]["numCopies"] = 7; },
         [](GameSession&) { return CollectableSpawnManager::OrbSpawner()->numCopies == 7; }},
        {"tunables.json", "orbRegistry.limits",
         [](json& d) {
             d["orbRegistry"]["limits"] = {6, 1.5};
         },
         [](GameSession&) {
             // The spawner and the registry have separate limits in the file. This row edits only
             // the registry's, so a registry that read the spawner's entry would keep the shipped
             // value and fail.
             return Near(CollectableController::instance->limits, {6.0f, 1.5f});
         }},
        {"tunables.json", "xpBar.XpAmount", [](json& d) { d["xpBar"]["XpAmount"] = 0.125; },
         [](GameSession& g) { return Near(On<XpHitBox>(Object(g, "XpHitBox")).XpAmount, 0.125f); }},
        {"tunables.json", "xpBar.offset",
         [](json& d) {
             d["xpBar"]["offset"] = {0.5, 3.5};
         },
         [](GameSession& g) {
             // The offset is measured from the camera, so the camera's position is taken off
             // first. With the camera at (0, 2), say, a bar at (0.5, 5.5) gives the expected (0.5,
             // 3.5).
             const glm::vec3 eye = Camera::main()->transform().position();
             return Near(glm::vec2(Object(g, "XpHitBox").transform().position() - eye),
                         {0.5f, 3.5f});
         }},
        {"tunables.json", "xpBar.size",
         [](json& d) {
             d["xpBar"]["size"] = {3.5, 0.25};
         },
         [](GameSession& g) {
             return Near(On<BoxCollider2D>(Object(g, "XpHitBox")).size(), {3.5f, 0.25f});
         }},
        {"tunables.json", "rewards.RewardAmount_1",
         [](json& d) { d["rewards"]["RewardAmount_1"] = 11; },
         [](GameSession& g) { return Near(On<Rewards>(Object(g, "Rewards")).RewardAmount_1, 11); }},
        {"tunables.json", "rewards.RewardAmount_2",
         [](json& d) { d["rewards"]["RewardAmount_2"] = 41; },
         [](GameSession& g) { return Near(On<Rewards>(Object(g, "Rewards")).RewardAmount_2, 41); }},
        {"tunables.json", "rewards.RewardAmount_3",
         [](json& d) { d["rewards"]["RewardAmount_3"] = 51; },
         [](GameSession& g) { return Near(On<Rewards>(Object(g, "Rewards")).RewardAmount_3, 51); }},
        {"tunables.json", "rewards.RewardAmount_4",
         [](json& d) { d["rewards"]["RewardAmount_4"] = 101; },
         [](GameSession& g) {
             return Near(On<Rewards>(Object(g, "Rewards")).RewardAmount_4, 101);
         }},
        {"tunables.json", "layers.orbs", [](json& d) { d["layers"]["orbs"] = 12; },
         [](GameSession& g) { return AnOrb(g).gameObject().layer() == 12; }},
        {"tunables.json", "layers.hazards", [](json& d) { d["layers"]["hazards"] = 13; },
         [](GameSession& g) {
             // The finder keeps its layers as a bit mask, which may hold others besides the
             // hazards. So only the bit of layer 13 is tested, not the whole mask.
             const uint32_t searched = g.t.scene().FindObjectOfType<ObjectFinder>()->layers;
             return (searched & PhysicsWorld::LayerBit(13)) != 0;
         }},
        {"tunables.json", "layers.particles", [](json& d) { d["layers"]["particles"] = 14; },
         [](GameSession& g) {
             // One number puts three things on the same layer: the XP box and both kinds of
             // particle. All three are checked, as one left behind would no longer match the
             // others.
             return Object(g, "XpHitBox").layer() == 14 && XpParticle(g).layer() == 14 &&
                    DeathParticle(g).layer() == 14;
         }},
        {"tunables.json", "post.weight", [](json& d) { d["post"]["weight"] = 0.75; },
         [](GameSession&) { return Near(PostVolume::Live()->weight(), 0.75f); }},

        // colours.json
        {"colours.json", "orbColours[1].sprite",
         [](json& d) { d["orbColours"][1]["sprite"] = "#102030"; },
         [](GameSession& g) { return Near(AnOrb(g).Colours[1].sprite, Rgb(16, 32, 48)); }},
        {"colours.json", "orbColours[1].effect",
         [](json& d) { d["orbColours"][1]["effect"] = "#102030"; },
         [](GameSession& g) {
             // The effect colour is optional. It is tested before it is read, so an entry that
             // lost it makes the row fail cleanly.
             const auto& effect = AnOrb(g).Colours[1].effect;
             return effect && Near(*effect, Rgb(16, 32, 48));
         }},
        {"colours.json", "palette.background",
         [](json& d) { d["palette"]["background"] = "#203040"; },
         [](GameSession&) {
             // The colour must be on the main camera's backdrop, and that backdrop must be the
             // live one. Without the second test, a sky that is coloured correctly but not the one
             // in use would pass.
             const auto* sky = Camera::main()->gameObject().GetComponent<SpaceBackdrop>();
             return sky && BackdropRenderer::Live() == sky &&
                    Near(sky->background(), Rgb(32, 48, 64));
         }},
        {"colours.json", "palette.ball", [](json& d) { d["palette"]["ball"] = "#203040"; },
         [](GameSession& g) { return Near(On<SpriteRenderer>(Ball(g)).color(), Rgb(32, 48, 64)); }},
        {"colours.json", "palette.aimLine", [](json& d) { d["palette"]["aimLine"] = "#203040"; },
         [](GameSession& g) { return Near(On<LineRenderer>(Ball(g)).color(), Rgb(32, 48, 64)); }},
        {"colours.json", "palette.deathBorder",
         [](json& d) { d["palette"]["deathBorder"] = "#203040"; },
         [](GameSession& g) {
             return Near(On<SpriteRenderer>(Object(g, "DeathBorder")).color(), Rgb(32, 48, 64));
         }},
        {"colours.json", "palette.xpHitBox", [](json& d) { d["palette"]["xpHitBox"] = "#203040"; },
         [](GameSession& g) {
             // Despite its name, this palette entry is looked for on the image "XpBar"; the object
             // "XpHitBox" holds the collider that the rows for xpBar.size and layers.particles
             // measure.
             return Near(On<Image>(Object(g, "XpBar")).colour(), Rgb(32, 48, 64));
         }},

        // shapes.json
        {"shapes.json", "playerSprite",
         // A shape the list does not hold yet: each shape appears once.
         [](json& d) { d["playerSprite"][0] = "Orb"; },
         [](GameSession& g) {
             // The ball of this session wears the first shape of the list, so replacing entry 0 is
             // enough to see the change on it.
             return On<SpriteRenderer>(Ball(g)).sprite().shape == GameShapes::Get().Orb;
         }},
        {"shapes.json", "defaultShape.itemweight",
         [](json& d) { d["defaultShape"]["itemweight"] = 3; },
         [](GameSession& g) {
             // A weight of 3 has to make the ball start as the diamond. The row therefore rests on
             // the shipped list of shapes too: if that is reordered, the expected shape changes
             // with it.
             return On<SpriteRenderer>(Ball(g)).sprite().shape == GameShapes::Get().Diamond;
         }},

        // hazards.json
        {"hazards.json", "deathBorders[0].position",
         [](json& d) {
             d["deathBorders"][0]["position"] = {-3.5, -20.0};
         },
         [](GameSession& g) {
             // The object found by this name has to be the one built from entry 0, the entry that
             // is edited; the same holds for the row for its size.
             return Near(glm::vec2(Object(g, "DeathBorder").transform().position()),
                         {-3.5f, -20.0f});
         }},
        {"hazards.json", "deathBorders[0].size",
         [](json& d) {
             d["deathBorders"][0]["size"] = {1.5, 60.0};
         },
         [](GameSession& g) {
             return Near(On<BoxCollider2D>(Object(g, "DeathBorder")).size(), {1.5f, 60.0f});
         }},

        // sounds.json
        {"sounds.json", "Sounds[0].Volume", [](json& d) { d["Sounds"][0]["Volume"] = 0.5; },
         [](GameSession& g) { return Near(FirstSound(g).Volume, 0.5f); }},
        {"tunables.json", "camera.CustomizePan",
         [](json& d) {
             d["camera"]["CustomizePan"] = {2.5, -0.5};
         },
         [](GameSession& g) {
             GameObject& rig = g.t.scene().FindObjectOfType<CameraShake>()->gameObject();
             // The pan is not stored in a field that could be read: it shows only in where the
             // clip takes the rig. So the clip is played, and the position it reaches is compared.
             rig.GetComponent<Animator>()->Play("CamPanRight");
             // Gives the clip time to arrive; read earlier, the rig would still be on its way. The
             // shipped session goes through the same steps and has to end somewhere else.
             g.Step(60);
             return Near(glm::vec2(rig.transform().position()), {2.5f, -0.5f});
         }},
        {"challenges.json", "Challenge[0].ChallengeName",
         [](json& d) { d["Challenge"][0]["ChallengeName"] = "Warm Up"; },
         [](GameSession&) { return UiManager::instance->challenge_Name->text() == "Warm Up"; }},
        {"challenges.json", "Challenge[0].Value", [](json& d) { d["Challenge"][0]["Value"] = 40; },
         [](GameSession&) { return UiManager::instance->challenge_Value->text() == "0 / 40"; }},
        {"challenges.json", "Challenge[0].UnlockItem",
         [](json& d) {
             // The name and the weight both describe the unlocked shape, so they are changed
             // together and stay in agreement.
             d["Challenge"][0]["UnlockItem"] = "Star";
             d["Challenge"][0]["itemweight"] = 5;
         },
         [](GameSession& g) {
             // Found through the icon that the challenge shows, so the row covers the whole way
             // from the name in the file to the picture on the screen.
             return g.t.scene().FindObjectOfType<ChallengeManager>()->UnlockIcon->sprite().shape ==
                    GameShapes::Get().Star;
         }},
        {"hazards.json", "teleportPads.numCopies",
         [](json& d) { d["teleportPads"]["numCopies"] = 3; },
         [](GameSession& g) { return Spawner(g, "TeleportSpawner").numCopies == 3; }},
        {"hazards.json", "teleportPads.limits",
         [](json& d) {
             d["teleportPads"]["limits"] = {5.5, 1.5};
         },
         [](GameSession& g) {
             return Near(Spawner(g, "TeleportSpawner").limits, {5.5f, 1.5f});
         }},
        {"hazards.json", "teleportPads.radius", [](json& d) { d["teleportPads"]["radius"] = 0.5; },
         [](GameSession& g) {
             // The collider is measured on a copy of the spawner's template, so the row also shows
             // that what the spawner lays out has the new radius.
             return Near(On<CircleCollider2D>(Copy(g, "TeleportSpawner")).radius(), 0.5f);
         }},
        {"hazards.json", "nebulaLaunchers.numCopies",
         [](json& d) { d["nebulaLaunchers"]["numCopies"] = 2; },
         [](GameSession& g) { return Spawner(g, "NebulaSpawner").numCopies == 2; }},
        {"hazards.json", "nebulaLaunchers.limits",
         [](json& d) {
             d["nebulaLaunchers"]["limits"] = {6.5, 1.25};
         },
         [](GameSession& g) {
             return Near(Spawner(g, "NebulaSpawner").limits, {6.5f, 1.25f});
         }},
        {"hazards.json", "nebulaLaunchers.radius",
         [](json& d) { d["nebulaLaunchers"]["radius"] = 0.5; },
         [](GameSession& g) {
             return Near(On<CircleCollider2D>(Copy(g, "NebulaSpawner")).radius(), 0.5f);
         }},
        {"tunables.json", "layers.gadgets", [](json& d) { d["layers"]["gadgets"] = 12; },
         [](GameSession& g) { return Copy(g, "NebulaSpawner").layer() == 12; }},
        {"colours.json", "palette.teleportPad",
         [](json& d) { d["palette"]["teleportPad"] = "#102030"; },
         [](GameSession& g) {
             return Near(On<SpriteRenderer>(Copy(g, "TeleportSpawner")).color(), Rgb(16, 32, 48));
         }},
        {"colours.json", "palette.nebulaLauncher",
         [](json& d) { d["palette"]["nebulaLauncher"] = "#302010"; },
         [](GameSession& g) {
             // The launcher's colour is on its child "NebulaHeart", not on the launcher itself,
             // which is why this row does not read the copy's own renderer as the one for the
             // teleport pad does.
             const GameObject& heart = *Copy(g, "NebulaSpawner").FindChild("NebulaHeart");
             return Near(heart.GetComponent<SpriteRenderer>()->color(), Rgb(48, 32, 16));
         }},
        {"sounds.json", "Sounds[0].pitch", [](json& d) { d["Sounds"][0]["pitch"] = 1.5; },
         [](GameSession& g) { return Near(FirstSound(g).pitch, 1.5f); }},
        {"sounds.json", "Sounds[0].loop", [](json& d) { d["Sounds"][0]["loop"] = true; },
         [](GameSession& g) { return FirstSound(g).loop; }},
    };
    // Adds four rows for each of the two particle templates. The templates have the same fields,
    // so a single function serves both and is told only the key and how to get a copy.
    ParticleRows(rows, "xpParticle", XpParticle);
    ParticleRows(rows, "deathParticle", DeathParticle);
    return rows;
}

/// The class-wide burst bounds that a session sets go back to their first values.
struct BurstBoundsReset {
    // Runs when the test ends, also when a failed ASSERT leaves it early. The bounds are static
    // and outlive the sessions, so without this a later test in the same process would start with
    // the values of the last session.
    ~BurstBoundsReset() {
        // These two numbers have to be kept equal to the initial values in CreateCubeParticle.
        CreateCubeParticle::startAmount = 10;
        CreateCubeParticle::AddingAmount = 20;
    }
};

}  // namespace

// Takes the rows one by one. Each edits its own copy of the content and builds two sessions, one
// shipped and one edited: the check must say no to the first and yes to the second. Only both
// answers together prove that the field in the file decides the value in the scene.
TEST(ContentObeyed, EveryTunableReachesTheBuiltScene) {
    // Declared before the loop, so it is destroyed after the last session is gone and nothing can
    // set the bounds again behind it.
    BurstBoundsReset reset;
    for (const Row& row : Rows()) {
        SCOPED_TRACE(std::string(row.file) + ": " + row.field);
        // A new copy for each row keeps the edits from piling up; a failure then points to the one
        // field in the trace.
        ContentFixture copy;
        copy.Edit(row.file, row.edit);
        const ContentResult edited = Content::Load(copy.dir());
        // A value that the loader refuses leaves no content to build from, so the test stops here
        // with the loader's message and the rows after this one are not run.
        ASSERT_TRUE(edited) << edited.error();
        {
            // The block ends the shipped session before the edited one is built. Both use the same
            // static places, such as TimeManager::instance and UiManager::instance, so the checks
            // must not find two sessions alive at once.
            GameSession shipped;
            shipped.Step(2);
            // Without this, an edit that happened to equal the shipped value would pass even if
            // the scene ignored the field.
            EXPECT_FALSE(row.follows(shipped)) << "the edit must differ from the shipped value";
        }
        // `edited` is declared earlier in the loop body than the session and so is destroyed after
        // it: the content stays valid for as long as the session may use it.
        GameSession g(nullptr, 1, *edited.value());
        // The same two steps as the shipped session made, so that the edit is the only difference
        // between them.
        g.Step(2);
        EXPECT_TRUE(row.follows(g));
    }
}
