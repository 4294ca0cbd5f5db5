// Where the field's hazards stand and how they are set: the "Death" borders, black holes,
// missile launchers, spinning triangles and the gadget spawners. Loaded from hazards.json.
#pragma once

#include <glm/vec2.hpp>
#include <vector>

/// A box-shaped "Death" area.
struct DeathArea {
    glm::vec2 position{0.0f};  // centre
    glm::vec2 size{1.0f};
};

struct BlackholePlacement {
    glm::vec2 position{0.0f};
    float FastRadius = 20.0f;  // radius of the pull
    float coreRadius = 0.35f;  // the "Death" area at its centre
};

struct MissileLauncherPlacement {
    glm::vec2 position{0.0f};
    float MissleCounter = 3.0f;         // missiles in all, a whole number
    float Timer = 1.0f;                 // seconds of game time between shots
    float Radius = 1.0f;                // firing distance to the ball
    glm::vec2 spawnOffset{0.0f, 0.4f};  // MissleSpawnPos, relative to the launcher
};

/// The missile every launcher fires.
struct MissileTemplate {
    bool TrackPlayer = true;  // homes from the moment it is fired
    float Radius = 1.0f;      // wake-up distance to the ball
    float speed = 15.0f;      // homing speed
    float radius = 0.15f;     // its "Death" collider
};

struct TrianglePlacement {
    glm::vec2 position{0.0f};
    float size = 1.0f;          // side length
    float XRotateSpeed = 0.0f;  // csRotate: degrees per frame about each own axis
    float YRotateSpeed = 0.0f;
    float ZRotateSpeed = 1.5f;
};

/// A gadget spawner (teleport pads, nebula launchers) and the size of what it lays out.
struct GadgetSpawnerTunables {
    glm::vec2 limits{8.0f, 2.0f};
    int numCopies = 4;
    float radius = 0.35f;  // trigger radius of each copy
};

struct HazardLayout {
    std::vector<DeathArea> deathBorders;
    std::vector<BlackholePlacement> blackHoles;
    std::vector<MissileLauncherPlacement> missileLaunchers;
    MissileTemplate missile;
    std::vector<TrianglePlacement> triangles;
    GadgetSpawnerTunables teleportPads;
    GadgetSpawnerTunables nebulaLaunchers;
};
