/*
 * Puts its object at an offset from the main camera's centre, scaled by the zoom and turned by the
 * roll, and leaves it where it is when there is no camera.
 */
#include "platform/camera/ViewAnchor.h"

#include <cmath>

#include "platform/camera/Camera.h"
#include "platform/core/StableMath.h"

void ViewAnchor::Place() {
    const Camera* camera = Camera::main();
    if (!camera) return;
    const Transform& view = camera->transform();
    const float zoom =
        referenceHalfHeight_ > 0.0f ? camera->orthographicSize() / referenceHalfHeight_ : 1.0f;
    const float roll = glm::radians(view.angleZ());
    const float c = StableMath::Cos(roll), s = StableMath::Sin(roll);
    // With a reference of 5 and a camera half-height of 7.5, an offset of (2, 0) becomes (3, 0).
    const glm::vec2 o = offset_ * zoom;
    const glm::vec3 eye = view.position();
    const glm::vec3 here = transform().position();
    const glm::vec3 target{eye.x + c * o.x - s * o.y, eye.y + s * o.x + c * o.y, here.z};
    // An unmoved object keeps its version, so its body is not synced for nothing.
    if (target != here) transform().SetPosition(target);
}
