// A missile launcher: fires a missile at the ball while the ball is close, one per interval of
// game time, a limited number in all, and nothing once the run is over.
#pragma once

#include "platform/scene/Component.h"
#include "platform/scene/Scene.h"

class BallController;

class MissleLaunch : public Component {
  public:
    /// The missile to fire.
    ObjectTemplate Missle;
    /// Where missiles appear; the launcher itself when unset.
    Ref<GameObject> MissleSpawnPos;
    /// Missiles left: counts down by 1 per shot, and the launcher stops at exactly 0.
    float MissleCounter = 3.0f;
    /// Seconds of game time between shots.
    float Timer = 1.0f;
    /// Firing distance to the ball, in world units.
    float Radius = 1.0f;
    /// Game time since the last shot.
    float count = 0.0f;
    /// The ball's object, looked up before the first frame.
    Ref<GameObject> Player;

    /// The first shot may follow at once; takes the ball.
    void Start() override;
    /// Counts the interval, fires when the ball is close, hides its children off screen.
    void Update() override;

    /// The ball is less than Radius from the launcher (2D distance); false without a ball.
    bool Inraneg() const;
};
