// A follow camera: a view that tracks a target with a half-height of its own. The main camera
// copies the live one each frame; the follow camera's object (the camera rig) rolls the view
// by its rotation.
#pragma once

#include "platform/core/ObjectId.h"
#include "platform/scene/Component.h"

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

    /// Where the view should be centred: the target's position; where it last was, once the
    /// target is gone; else this object's.
    glm::vec3 ViewPoint() const;

  private:
    Ref<GameObject> target_;
    // Where the target was when last asked for: a view that lost its target holds there
    // instead of racing back to the rig.
    mutable glm::vec3 lastSeen_{0.0f};
    mutable bool holding_ = false;
    float orthographicSize_;
    float damping_ = 0.5f;
};
