// The vertical off-screen test that orbs and hazards hide themselves by: x is not looked at, so
// a field that scrolls up and down hides what leaves at the top or the bottom only.
#pragma once

#include <glm/vec3.hpp>

#include "platform/camera/Camera.h"
#include "platform/device/Screen.h"

struct OffScreen {
    /// The main camera puts `world` above the screen's height in pixels or below 0. False with
    /// no main camera: nothing hides when nothing is looking.
    static bool Vertically(glm::vec3 world) {
        const Camera* camera = Camera::main();
        if (!camera) return false;
        const float y = camera->WorldToScreenPoint(world).y;
        return y > static_cast<float>(Screen::Current().height()) || y < 0.0f;
    }
};
