// Builds the hazards of the game scene from the content: black holes with their "Death" core,
// missile launchers with the missile they fire, and spinning triangles with their deadly edges,
// each let in by its level band.
#pragma once

#include "platform/scene/Scene.h"

struct Content;
struct BlackholePlacement;
struct MissileLauncherPlacement;
struct TrianglePlacement;

class HazardField {
  public:
    HazardField() = delete;

    /// Adds every hazard of the content to `scene`; those of later level bands wait, inactive,
    /// under one HazardLevels.
    static void Build(Scene& scene, const Content& content);

    /// A black hole: tagged "Death" for the core circle at its centre, on the hazards' layer.
    static GameObject& BlackHole(Scene& scene, const Content& content,
                                 const BlackholePlacement& placement);
    /// A launcher: a trigger body the object finder sees, and a spawn point child.
    static GameObject& Launcher(Scene& scene, const Content& content,
                                const MissileLauncherPlacement& placement);
    /// The missile every launcher fires: tagged "Death", a dynamic body without gravity.
    static ObjectTemplate Missile(const Content& content);
    /// A triangle: a solid collider tagged "TriCollider" that the ball bounces off, and a
    /// "Death" edge child for each of its deadly edges.
    static GameObject& Triangle(Scene& scene, const Content& content,
                                const TrianglePlacement& placement);
};
