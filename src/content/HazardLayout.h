// Where the field's hazards stand and how they are set: the "Death" borders, black holes,
// missile launchers, spinning triangles and the gadget spawners. Loaded from hazards.json.
#pragma once

#include <cstddef>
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

    /// What no other hazard may overlap, and what the ball must start clear of: the pull.
    float extent() const { return FastRadius; }
    float reach() const { return FastRadius; }
};

struct MissileLauncherPlacement {
    glm::vec2 position{0.0f};
    float MissleCounter = 3.0f;         // missiles in all, a whole number
    float Timer = 1.0f;                 // seconds of game time between shots
    float Radius = 1.0f;                // firing distance to the ball
    glm::vec2 spawnOffset{0.0f, 0.4f};  // MissleSpawnPos, relative to the launcher
    float radius = 0.3f;                // the launcher's body, which no other hazard may touch

    float extent() const { return radius; }
    /// It fires at a ball this close.
    float reach() const { return Radius; }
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
    int deadlyEdges = 1;      // edges, from the first corner on, that are "Death" areas
    float bounciness = 0.6f;  // of the solid sides the ball bounces off

    /// Thickness of a deadly edge, which lies just outside its side.
    static constexpr float kEdgeThickness = 0.12f;

    /// The circle it sweeps as it spins: the circumradius of the equilateral triangle.
    float extent() const { return size * 0.57735027f; }
    float reach() const { return extent(); }
    /// The circle its sides and the deadly edges outside them sweep as it spins.
    float sweep() const { return extent() + kEdgeThickness; }
};

/// From `fromLevel` on, the first so many of each kind of hazard are in the field.
struct HazardBand {
    int fromLevel = 1;
    int blackHoles = 0;
    int missileLaunchers = 0;
    int triangles = 0;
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
    /// Level 1 first, levels rising, counts never falling: a level-up only adds hazards.
    std::vector<HazardBand> levelBands;
    /// World units kept free between a hazard's reach and the ball: at its start, and when a
    /// level-up brings the hazard in.
    float clearance = 1.0f;
    GadgetSpawnerTunables teleportPads;
    GadgetSpawnerTunables nebulaLaunchers;

    /// The level from which the `i`-th hazard of a kind (`&HazardBand::blackHoles`, ...) is in
    /// the field: that of the first band that counts it, or -1 when none does (it is never
    /// part of a run).
    int FromLevel(int HazardBand::*count, size_t i) const {
        for (const HazardBand& band : levelBands)
            if (static_cast<size_t>(band.*count) > i) return band.fromLevel;
        return -1;
    }
};
