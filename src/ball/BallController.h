// The player's ball: turns presses into aiming and releases into launches from a small stock,
// counts orb hits, and dies in a "Death" area.
#pragma once

#include <glm/glm.hpp>

#include "platform/scene/Component.h"
#include "platform/scene/Scene.h"

class AudioLowPassFilter;
class CameraShake;
class Combo;
class LineRenderer;
class Rigidbody2D;
class SpriteRenderer;

class BallController : public Component {
  public:
    Ref<Rigidbody2D> rb;
    /// Launch speed in world units per second; "EzSpeed" is added before the first frame.
    float speed = 5.0f;
    Ref<LineRenderer> LineRend;
    bool MouseHeldDown = false;
    /// At least one launch was left at the end of the previous frame.
    bool Aim = true;
    /// Launches left; never below 0.
    int Launch = 0;
    ObjectTemplate deathParticle;
    bool isGameStarted = false;
    bool isAbleToAim = false;
    bool HasCombo = false;
    bool firsttime = true;

    void Start() override;
    void Update() override;
    void OnTriggerEnter2D(Collider2D& other) override;

    /// Press: start aiming.
    void Force();
    /// Release: launch toward the world point.
    void Launch_Force(glm::vec2 WorldMousePos);
    /// The 2D unit direction from the ball to the point (zero when they coincide).
    glm::vec2 Direction(glm::vec3 worldMousePos) const;
    void DrawLine(glm::vec3 pos);
    void Death();

    /// Orbs hit within this much real time of the one before make a run; each hit of a run
    /// sounds a semitone higher than the last, up to an octave.
    static constexpr double kHitRunSeconds = 0.6;
    static constexpr int kHitRunSteps = 12;
    /// The pitch factor of the hit sound after `run` hits in quick succession.
    static float HitPitch(int run);

  private:
    /// A press with no launch left: a shake, the pointer hint and a vibration.
    void NoLaunchFeedback();
    /// What a hit orb answers with besides the rules' sound: the rising pitch, a haptic tick.
    void HitFeedback();

    Ref<AudioLowPassFilter> lowPass_;
    Ref<CameraShake> cameraShake_;
    Ref<Combo> combo_;
    int hitRun_ = 0;
    double lastHit_ = -1.0;
};
