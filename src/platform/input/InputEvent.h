// One raw input event as a backend hands it over: positions already in screen pixels with the
// origin at the bottom left, y up.
#pragma once

#include <cstdint>
#include <glm/glm.hpp>

#include "platform/input/Key.h"

enum class InputEventType : uint8_t {
    TouchDown,
    TouchMove,
    TouchUp,
    /// The system took the touch away (a gesture, a call): it ends without a release.
    TouchCancel,
    MouseMove,
    MouseDown,
    MouseUp,
    KeyDown,
    KeyUp,
    /// The window lost focus: everything held is let go.
    FocusLost,
};

struct InputEvent {
    InputEventType type = InputEventType::MouseMove;
    glm::vec2 position{0.0f};
    /// The backend's identity of a finger; any value, unique while the finger is down.
    int64_t finger = 0;
    /// 0 left, 1 right, 2 middle.
    int button = 0;
    Key key = Key::None;
};
