// A small field that shows every kind of thing the renderer draws: a camera rig, the space
// backdrop, the glow volume, the ball with its aiming line, orbs in their five colours with
// sparkles, burst cubes, a black hole, a spinning triangle, a missile, "Death" borders, and a HUD
// with a level label, the money, a part-filled experience bar, a radial fill and buttons (one
// disabled). For screenshots, rendering tests and the bot's tests.
#pragma once

#include <glm/glm.hpp>

#include "art/GameShapes.h"
#include "art/SpaceBackdrop.h"
#include "platform/camera/Camera.h"
#include "platform/camera/FollowCamera.h"
#include "platform/physics/BoxCollider2D.h"
#include "platform/physics/CircleCollider2D.h"
#include "platform/physics/Rigidbody2D.h"
#include "platform/render/LineRenderer.h"
#include "platform/render/ParticleEffect.h"
#include "platform/render/PostVolume.h"
#include "platform/render/SpriteRenderer.h"
#include "platform/scene/Scene.h"
#include "support/UiBuilder.h"

namespace demo {

// Callers wrap their index with % 5, so a change in the number of colours must be made there too.
constexpr glm::vec4 kOrbColours[] = {{1.0f, 0.0f, 0.0f, 1.0f},
                                     {0.0f, 1.0f, 0.0f, 1.0f},
                                     {1.0f, 0.92f, 0.02f, 1.0f},
                                     {1.0f, 0.0f, 1.0f, 1.0f},
                                     {1.0f, 1.0f, 1.0f, 1.0f}};
constexpr glm::vec4 kBall{0.16f, 0.47f, 1.0f, 1.0f};
/// The shipped palette's background.
constexpr glm::vec4 kBackground{8.0f / 255.0f, 9.0f / 255.0f, 25.0f / 255.0f, 1.0f};
// Given to both the camera and its rig, which keeps their views equal: 16 units from top to
// bottom.
constexpr float kHalfHeight = 8.0f;
constexpr int kOrbs = 14;

// 37 % 9 is 1, so each index moves one column of 0.9 to the right, from -3.6 to 3.6, and index 9
// starts again at the left. Height grows by 1.25 every two orbs, with odd ones 0.5 higher. Orb 1
// is at (-2.7, -1.0) and orb 13 at (0, 6.5). No randomness, so the field is the same on every
// build.
inline glm::vec2 OrbPosition(int i) {
    const float x = -3.6f + static_cast<float>((i * 37) % 9) * 0.9f;
    const float y = -1.5f + static_cast<float>(i / 2) * 1.25f + static_cast<float>(i % 2) * 0.5f;
    return {x, y};
}

// The defaults build the whole field; tests switch parts off. With `hazards` off there are no
// walls, whatever `physics` says.
struct Options {
    bool ui = true;
    bool hazards = true;
    /// Orbs carry dynamic trigger bodies, as the game's do (the bot's tests need them).
    bool physics = true;
    float glow = 0.5f;
};

// `colour` may be any non-negative number, as it wraps round the palette: 6 gives the same colour
// as 1. The orb is returned so that a test can compare its position later.
inline GameObject& AddOrb(Scene& scene, glm::vec2 at, int colour, bool physics) {
    GameObject& orb = scene.CreateObject("Orb");
    orb.SetTag("Collectable");
    orb.transform().SetPosition({at, 0.0f});
    orb.AddComponent<SpriteRenderer>(
        SpriteDef{.color = kOrbColours[colour % 5], .size = glm::vec2(0.7f), .order = 1});
    glm::vec4 sparkle = kOrbColours[colour % 5];
    orb.AddComponent<ParticleEffect>(ParticleEffectDef{.startColor = sparkle, .radius = 0.35f});
    if (physics) {
        // Without gravity the orb stays where it was put, which the bot's tests rely on when they
        // compare positions.
        orb.AddComponent<Rigidbody2D>(BodyDef{.gravityScale = 0.0f});
        // The radius is half the sprite's 0.7, so the touch area matches what is drawn.
        orb.AddComponent<CircleCollider2D>(ColliderDef{.isTrigger = true, .radius = 0.35f});
    }
    return orb;
}

// Fills the given scene with fixed positions and sizes. The camera, ball and orbs are always made;
// hazards, physics and the HUD depend on the options.
inline void Build(Scene& scene, Options options = {}) {
    GameObject& rig = scene.CreateObject("CameraRig");
    rig.AddComponent<FollowCamera>(kHalfHeight);
    GameObject& eye = scene.CreateObject("Main Camera");
    eye.SetTag("MainCamera");
    eye.AddComponent<Camera>(kHalfHeight);

    scene.CreateObject("GV").AddComponent<PostVolume>(options.glow);

    GameObject& ball = scene.CreateObject("Ball");
    ball.SetTag("Player");
    // The bot's tests lay out their orbs and hazards around this point, so moving the ball changes
    // their distances and paths.
    ball.transform().SetPosition({0.0f, -4.5f, 0.0f});
    ball.AddComponent<SpriteRenderer>(
        SpriteDef{.color = kBall, .size = glm::vec2(0.8f), .order = 4});
    auto& line = ball.AddComponent<LineRenderer>(LineDef{.width = 0.07f, .color = {1, 1, 1, 0.7f}});
    line.SetPositionCount(2);
    // Repeats the ball's position, since the points are given separately from the transform; move
    // both together.
    line.SetPosition(0, {0.0f, -4.5f, 0.0f});
    line.SetPosition(1, {1.8f, -0.4f, 0.0f});
    if (options.physics) {
        ball.AddComponent<Rigidbody2D>(BodyDef{.gravityScale = 0.0f});
        // Solid, unlike the orbs' triggers, with half the sprite's 0.8 as its radius.
        ball.AddComponent<CircleCollider2D>(ColliderDef{.radius = 0.4f});
    }

    // The index serves as both place and colour, so the colours repeat every five orbs.
    for (int i = 0; i < kOrbs; ++i) AddOrb(scene, OrbPosition(i), i, options.physics);

    // A burst: cubes flying out of a hit orb.
    for (int i = 0; i < 12; ++i) {
        GameObject& cube = scene.CreateObject("Cube");
        cube.SetTag("Xp");
        // Steps of 0.52 radians: twelve make 6.24, just short of a full turn of 6.28, so the cubes
        // form an almost even ring of radius 0.9 around (2.6, -2.4).
        const float a = static_cast<float>(i) * 0.52f;
        cube.transform().SetPosition({2.6f + 0.9f * std::cos(a), -2.4f + 0.9f * std::sin(a), 0.0f});
        cube.transform().SetAngleZ(static_cast<float>(i) * 23.0f);
        cube.AddComponent<SpriteRenderer>(SpriteDef{.sprite = {BuiltinShapes::kSquare, nullptr},
                                                    .color = kOrbColours[3],
                                                    .size = glm::vec2(0.18f),
                                                    .order = 3});
    }

    // The hole, triangle and missile here are sprites only, with no body or collider, so they
    // neither pull nor hit. A test that needs working hazards adds them through HazardField.
    if (options.hazards) {
        GameObject& hole = scene.CreateObject("Blackhole");
        hole.transform().SetPosition({-2.4f, 4.9f, 0.0f});
        hole.AddComponent<SpriteRenderer>(SpriteDef{.sprite = {GameShapes::Get().Ring, nullptr},
                                                    .color = {0.49f, 0.3f, 1.0f, 1.0f},
                                                    .size = glm::vec2(2.4f)});
        // A child of the hole, so moving the hole takes its core along.
        GameObject& core = scene.CreateObject("Core", &hole);
        core.AddComponent<SpriteRenderer>(
            SpriteDef{.color = {0, 0, 0, 1}, .size = glm::vec2(1.0f), .order = 1});

        GameObject& tri = scene.CreateObject("Tri");
        tri.transform().SetPosition({2.7f, 5.6f, 0.0f});
        tri.transform().SetAngleZ(17.0f);
        tri.AddComponent<SpriteRenderer>(SpriteDef{.sprite = {GameShapes::Get().Triangle, nullptr},
                                                   .color = {0.0f, 0.9f, 1.0f, 1.0f},
                                                   .size = glm::vec2(1.4f)});

        GameObject& missile = scene.CreateObject("Missle");
        missile.transform().SetPosition({-3.4f, 1.2f, 0.0f});
        missile.transform().SetAngleZ(-35.0f);
        missile.AddComponent<SpriteRenderer>(
            SpriteDef{.sprite = {GameShapes::Get().Missile, nullptr},
                      .color = {1.0f, 0.43f, 0.0f, 1.0f},
                      .size = glm::vec2(0.9f)});

        // The step of 2 skips 0, giving one wall on each side at x = -4.6 and x = 4.6.
        for (int side = -1; side <= 1; side += 2) {
            GameObject& wall = scene.CreateObject("Death");
            wall.SetTag("Death");
            wall.transform().SetPosition({static_cast<float>(side) * 4.6f, 0.0f, 0.0f});
            wall.AddComponent<SpriteRenderer>(SpriteDef{.sprite = {BuiltinShapes::kSquare, nullptr},
                                                        .color = {1.0f, 0.09f, 0.27f, 0.6f},
                                                        .size = {0.15f, 40.0f}});
            // The same size as the sprite. As a trigger the wall reports contact and doesn't stop
            // the ball.
            if (options.physics)
                wall.AddComponent<BoxCollider2D>(
                    ColliderDef{.isTrigger = true, .size = {0.15f, 40.0f}});
        }
    }

    eye.AddComponent<SpaceBackdrop>(kBackground);

    // The bot's tests turn the UI off, and one then adds its own "ContinueButton"; with the UI on,
    // that name would exist twice.
    if (!options.ui) return;
    using namespace ui_test;
    GameObject& canvas = AddCanvas(scene);
    // Top-anchored HUD: the level on the left, the money on the right, the bar under them.
    RectDef top{.anchorMin = {0.0f, 1.0f},
                .anchorMax = {1.0f, 1.0f},
                .pivot = {0.5f, 1.0f},
                .size = {0.0f, 220.0f},
                .position = {0.0f, 0.0f}};
    // Anchors from 0 to 1 with a width of 0 stretch the strip across the canvas, and the pivot at
    // the top hangs its 220 units down from the upper edge. The boxes below are placed within this
    // strip.
    GameObject& hud = AddElement(scene, canvas, "Hud", top);
    GameObject& level = AddElement(scene, hud, "LevelText", Box({60, 110}, {460, 90}));
    level.AddComponent<Text>(
        TextDef{.text = "Level 3", .fontSize = 64.0f, .alignment = Alignment::MiddleLeft});
    // Starts at 560, 40 past the level label's right edge at 520, and ends at 1020, as the bar
    // does.
    GameObject& money = AddElement(scene, hud, "MoneyText", Box({560, 110}, {460, 90}));
    money.AddComponent<Text>(TextDef{.text = "$12.50",
                                     .fontSize = 64.0f,
                                     .colour = {1.0f, 0.84f, 0.0f, 1.0f},
                                     .alignment = Alignment::MiddleRight});
    AddImage(
        scene, hud, "XpBack", Box({60, 40}, {960, 44}),
        ImageDef{.colour = {1, 1, 1, 0.12f}, .sprite = {BuiltinShapes::kRoundedSquare, nullptr}});
    // The same box as "XpBack", added after it, so the bar covers its track; a fill of 0.62 leaves
    // the rest of the track showing.
    AddImage(scene, hud, "XpFill", Box({60, 40}, {960, 44}),
             ImageDef{.colour = {1.0f, 0.84f, 0.0f, 1.0f},
                      .sprite = {BuiltinShapes::kRoundedSquare, nullptr},
                      .type = ImageType::Filled,
                      .fillAmount = 0.62f});

    AddImage(scene, canvas, "ChallengeRing", Box({900, 1500}, {120, 120}),
             ImageDef{.colour = {0.0f, 0.9f, 0.46f, 1.0f},
                      .sprite = {BuiltinShapes::kCircle, nullptr},
                      .type = ImageType::Filled,
                      .fillMethod = FillMethod::Radial360,
                      .fillAmount = 0.7f});

    // Builds a button with its label and sets whether it can be pressed. It captures by reference,
    // so it is of use only while Build runs.
    auto addButton = [&](const char* name, const char* label, glm::vec2 at, bool interactable) {
        Button& b = AddButton(scene, canvas, name, Box(at, {400, 130}));
        // Relies on AddButton giving the object an Image, as the result isn't checked for null.
        b.gameObject().GetComponent<Image>()->SetSprite({BuiltinShapes::kRoundedSquare, nullptr});
        b.gameObject().GetComponent<Image>()->SetColour({0.16f, 0.47f, 1.0f, 1.0f});
        b.SetInteractable(interactable);
        // The label is a child stretched over the button, so it follows the button's size; its
        // name is derived from the button's to keep the two labels apart.
        GameObject& text =
            AddElement(scene, b.gameObject(), std::string(name) + "Label", RectDef::Stretch());
        text.AddComponent<Text>(TextDef{.text = label, .fontSize = 56.0f});
        return &b;
    };
    addButton("ContinueButton", "Continue", {100, 90}, true);
    // Not interactable, so that the field also shows how a disabled button is drawn. It starts at
    // 580, 80 past the end of the first.
    addButton("StoreButton", "Store", {580, 90}, false);
}

}  // namespace demo
