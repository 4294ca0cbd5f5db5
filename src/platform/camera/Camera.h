// The main orthographic camera: maps world points to screen pixels (origin bottom left, y up)
// and back, and in LateUpdate takes the live follow camera's view: its target (smoothly), its
// half-height (widened to keep a column's width on narrow screens) and the roll of its rig.
#pragma once

#include <glm/glm.hpp>

#include "platform/core/ObjectId.h"
#include "platform/scene/Component.h"
#include "platform/scene/Transform.h"

class FollowCamera;

class Camera : public Component, private Transform::Watch {
  public:
    explicit Camera(float orthographicSize = 5.0f) : orthographicSize_(orthographicSize) {}
    ~Camera() override;

    void OnEnable() override;
    void OnDisable() override;
    /// Takes the live follow camera's view at once, so that the first frame's off-screen tests
    /// already see the view this screen shows.
    void Start() override;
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

    /// On screens narrower than `aspect` (width over height: a tall phone), the view taken from
    /// the follow camera keeps the width that `aspect` gives at its half-height and shows more
    /// height instead, so what stands at the column's sides stays on screen. 0 (the default)
    /// takes the follow camera's half-height on every screen.
    float fitAspect() const { return fitAspect_; }
    void SetFitAspect(float aspect);
    /// The half-height that shows `halfHeight`'s column at `fitAspect` on a screen of
    /// `screenAspect`: `halfHeight` itself on screens as wide or wider.
    static float FitHalfHeight(float halfHeight, float screenAspect, float fitAspect);

    /// Whether LateUpdate takes the live follow camera's view (default true).
    bool followsLive() const { return followsLive_; }
    void SetFollowsLive(bool follow) { followsLive_ = follow; }

  private:
    // Where the view stands and how it is turned, in world space.
    struct Place {
        glm::vec3 eye{0.0f};
        glm::vec2 right{1.0f, 0.0f}, up{0.0f, 1.0f};
    };
    void TakeLiveView(bool snap);
    // The view's place: worked out once after each move while the camera is enabled (a frame
    // maps dozens of points), each time otherwise.
    Place place() const;
    static Place PlaceOf(const Transform& t);
    void TransformChanged() override { placed_ = false; }

    float orthographicSize_;
    float fitAspect_ = 0.0f;
    bool followsLive_ = true;
    Ref<FollowCamera> lastLive_;  // a new live camera is taken at once, not panned to
    bool watching_ = false;       // told of every move of its transform while enabled
    mutable bool placed_ = false;
    mutable Place place_;
};
