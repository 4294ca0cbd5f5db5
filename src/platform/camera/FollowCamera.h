// A follow camera: a view that tracks a target with a half-height of its own, looking a little
// ahead of a target in flight. The main camera copies the live one each frame; the follow
// camera's object (the camera rig) rolls the view by its rotation.
#pragma once

#include <glm/glm.hpp>

#include "platform/core/ObjectId.h"
#include "platform/scene/Component.h"

class Rigidbody2D;

/// How far the view leads a moving target: its velocity times `seconds`, each axis held
/// within `limit`, eased in and out over `smoothing` seconds (to 99%, scaled game time, so it
/// all but stops in slow motion). The default, 0 seconds, centres on the target.
struct LookAheadDef {
    float seconds = 0.0f;
    glm::vec2 limit{0.0f};
    float smoothing = 0.5f;
};

class FollowCamera : public Component {
  public:
    explicit FollowCamera(float orthographicSize = 5.0f) : orthographicSize_(orthographicSize) {}
    ~FollowCamera() override;

    void OnEnable() override;
    void OnDisable() override;

    /// The live follow camera: the most recently enabled one still enabled, or nullptr.
    static FollowCamera* Live();

    /// The followed transform, or nullptr (also once its object is destroyed).
    Transform* follow() const;
    /// nullptr: the view holds at this camera's own position. A target that is destroyed
    /// later leaves the view where it last saw the target, until the next SetFollow.
    void SetFollow(Transform* target);

    /// Half the view's height in world units. Refused unless positive and finite.
    float orthographicSize() const { return orthographicSize_; }
    void SetOrthographicSize(float size);

    /// Seconds in which the main camera closes 99% of the gap to the target (scaled game
    /// time); 0 follows rigidly.
    float damping() const { return damping_; }
    void SetDamping(float seconds);

    /// Refused, with a debug-log line, unless every number is finite and none negative.
    void SetLookAhead(const LookAheadDef& def);
    const LookAheadDef& lookAhead() const { return lookAhead_; }
    /// The lead the view has now, in world units.
    glm::vec2 lead() const { return lead_; }

    /// Eases the lead toward what the target's velocity asks for. A target that is gone keeps
    /// the lead it had (the view holds where it was); no target at all lets it go.
    void Update() override;

    /// Where the view should be centred: the target's position, and the lead; where that last
    /// was, once the target is gone; else this object's.
    glm::vec3 ViewPoint() const;

  private:
    Ref<GameObject> target_;
    Ref<Rigidbody2D> targetBody_;  // the lead reads its velocity
    // Where the target was when last asked for: a view that lost its target holds there
    // instead of racing back to the rig.
    mutable glm::vec3 lastSeen_{0.0f};
    mutable bool holding_ = false;
    float orthographicSize_;
    float damping_ = 0.5f;
    LookAheadDef lookAhead_;
    glm::vec2 lead_{0.0f};
};
