// Shows again what hid itself off screen: every frame, the orbs and hazards inside a box the
// size of the main camera's view around the finder get their visuals back.
#pragma once

#include <cstdint>
#include <vector>

#include "platform/scene/Component.h"

class Camera;
class Collider2D;

class ObjectFinder : public Component {
  public:
    Ref<Camera> cam;
    /// The colliders found this frame, valid until the end of the frame.
    std::vector<Collider2D*> hitcolliders;
    /// The layers searched: orbs and hazards.
    uint32_t layers = 0;

    /// Takes the main camera.
    void Start() override;
    /// Activates each found object and its direct children; an orb's renderer is enabled.
    void Update() override;

    /// Fills hitcolliders with the colliders on `layers` inside the view-sized box centred on
    /// the finder, turned with the camera's roll.
    void OnSee();
    /// The view's width in world units (0 without a camera).
    float GetCameraSreenSizeWidth() const;
    /// The view's height in world units (0 without a camera).
    float GetCameraSreenSizeHeight() const;
};
