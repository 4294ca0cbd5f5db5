// The main orthographic camera: maps world points to screen pixels (origin bottom left, y up)
// and back, and in LateUpdate takes the live follow camera's view: its target (smoothly), its
// half-height and the roll of its rig.
#pragma once

#include <glm/glm.hpp>

#include "platform/core/ObjectId.h"
#include "platform/scene/Component.h"

class FollowCamera;

class Camera : public Component {
  public:
    explicit Camera(float orthographicSize = 5.0f) : orthographicSize_(orthographicSize) {}
    ~Camera() override;

    void OnEnable() override;
    void OnDisable() override;
    void LateUpdate() override;

    /// The main camera: the first enabled camera tagged "MainCamera", else the first enabled
    /// one, else nullptr.
    static Camera* main();

    /// Half the view's height in world units. Refused unless positive and finite.
    float orthographicSize() const { return orthographicSize_; }
    void SetOrthographicSize(float size);
    /// The screen's width over its height.
    float aspect() const;
    int pixelWidth() const;
    int pixelHeight() const;
    /// World units per screen pixel.
    float pixelSize() const;

    /// Screen pixels of a world point; z is the point's distance in front of the camera.
    glm::vec3 WorldToScreenPoint(glm::vec3 world) const;
    /// The world point at screen pixel (x, y), z world units in front of the camera.
    glm::vec3 ScreenToWorldPoint(glm::vec3 screen) const;

    /// Whether LateUpdate takes the live follow camera's view (default true).
    bool followsLive() const { return followsLive_; }
    void SetFollowsLive(bool follow) { followsLive_ = follow; }

  private:
    float orthographicSize_;
    bool followsLive_ = true;
    Ref<FollowCamera> lastLive_;  // a new live camera is taken at once, not panned to
};
