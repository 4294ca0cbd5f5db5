// The numbers the scene sets on its objects: speeds, sizes, counts, limits and the physical
// setup of the ball, the orbs and the burst particles. Loaded from tunables.json.
#pragma once

#include <glm/vec2.hpp>

/// Physical setup of a burst particle template: `size` is its world size at scale 1, and a
/// burst grows it from `scale` to 0.04.
struct ParticleTunables {
    float size = 4.5f;
    float scale = 0.015f;
    float mass = 1.0f;
    float linearDrag = 0.0f;
};

/// A field spawner: `limits` as the spawner reads them (x is the top of the region, y its
/// half-width), and the number of copies of its first layout.
struct SpawnerTunables {
    glm::vec2 limits{50.0f, 50.0f};
    int numCopies = 20;
};

struct Tunables {
    struct Ball {
        glm::vec2 position{0.0f};
        float radius = 0.25f;
        float mass = 1.0f;
        float linearDrag = 0.0f;
        float speed = 5.0f;  // BallController.speed, world units per second
    } ball;

    struct Time {
        float SlowdownFactor = 0.05f;  // TimeManager: the time scale while aiming
        float SlowdownLength = 1.0f;
        float fixedDeltaTime = 0.02f;  // physics step until the first aim sets its own
    } time;

    struct Camera {
        float halfHeight = 5.0f;        // the follow camera's authored orthographic half-height
        float ZoomLength = 7.0f;        // CameraShake: the half-height aiming widens the view to
        glm::vec2 CamStartPoint{0.0f};  // LevelTransition: where the camera returns
        glm::vec2 CustomizePan{1.4f, 0.0f};  // "CamPanRight": the view's slide for the menu
        // The follow camera's lead ahead of the ball in flight: velocity times `seconds`, each
        // axis within `limit`, eased over `smoothing` seconds.
        struct LookAhead {
            float seconds = 0.2f;
            glm::vec2 limit{0.5f, 1.2f};
            float smoothing = 0.6f;
        } lookAhead;
    } camera;

    struct Burst {
        int startAmount = 10;   // CreateCubeParticle: lower bound of the burst draw
        int AddingAmount = 20;  // its exclusive upper bound, before any upgrade
    } burst;

    struct Orb {
        float LowAmount = 0.1f;  // collectable: the three money values of a hit
        float MinAmount = 0.2f;
        float MaxAmount = 0.3f;
        float radius = 0.25f;
    } orb;

    SpawnerTunables orbSpawner{{10.0f, 2.2f}, 20};
    glm::vec2 orbRegistryLimits{10.0f, 2.2f};  // CollectableController.limits

    ParticleTunables xpParticle;     // the orbs' particles, tagged "Xp"
    ParticleTunables deathParticle;  // the ball's death burst, tagged "PP"

    struct XpBar {
        float XpAmount = 0.005f;       // XpHitBox: experience per absorbed particle
        glm::vec2 offset{0.0f, 4.3f};  // the hit box's place relative to the camera
        glm::vec2 size{5.0f, 0.5f};
    } xpBar;

    struct Rewards {
        float RewardAmount_1 = 10.0f;
        float RewardAmount_2 = 40.0f;
        float RewardAmount_3 = 50.0f;
        float RewardAmount_4 = 100.0f;
    } rewards;

    struct Layers {
        int orbs = 8;       // what the combo finder searches
        int hazards = 9;    // black holes, missiles, launchers, triangles
        int particles = 2;  // burst particles: the layer every query skips
        int gadgets = 10;   // teleport pads and nebula launchers: they meet the ball alone
    } layers;

    float postWeight = 0.35f;  // glow strength before a graphics preference is chosen
};
