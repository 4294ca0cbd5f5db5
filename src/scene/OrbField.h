// Builds the orbs and experience side of the game scene: the position registry, the orb
// spawner with its orb template, the burst particles, the experience bar with its hit box, the
// object finder and the combo gadget on the ball.
#pragma once

#include "platform/scene/Scene.h"

struct Content;

class OrbField {
  public:
    OrbField() = delete;

    /// Adds every object of the orb field to `scene`. Call it after the camera rig and the
    /// ball exist: the finder and the hit box take the main camera's object (the rig when no
    /// camera is found), the ball gets a disabled Combo and, when it has a BallController,
    /// its death burst template.
    static void Build(Scene& scene, const Content& content, GameObject& ball,
                      GameObject& cameraRig);

    /// An orb: tag "Collectable" on the orbs' layer, a circle sprite, a dynamic body without
    /// gravity, a trigger circle, a sparkle child and the `collectable` that bursts into
    /// XpParticle copies.
    static ObjectTemplate Orb(const Content& content);
    /// A burst particle that feeds the experience bar: tag "Xp".
    static ObjectTemplate XpParticle(const Content& content);
    /// A particle of the ball's death burst: tag "PP"; it expires after 5 s.
    static ObjectTemplate DeathParticle(const Content& content);
};
