// Pins a world object to a fixed point of the main camera's view, so that it stays where a
// piece of the UI shows on screen: it follows the camera, its roll and its zoom.
#pragma once

#include <glm/glm.hpp>

#include "platform/scene/Component.h"

class ViewAnchor : public Component {
  public:
    /// `offset` is the point's place from the view's centre, in world units while the camera
    /// shows `referenceHalfHeight` (a wider view moves it out in proportion).
    ViewAnchor(glm::vec2 offset, float referenceHalfHeight)
        : offset_(offset), referenceHalfHeight_(referenceHalfHeight) {}

    void Start() override { Place(); }
    /// After the camera has moved: components created after the camera run later.
    void LateUpdate() override { Place(); }

    glm::vec2 offset() const { return offset_; }

  private:
    void Place();

    glm::vec2 offset_;
    float referenceHalfHeight_;
};
