/*
 * Builds InputEvent records from simple calls and hands them over in one batch. The touch, mouse,
 * key and focus methods fill an event through a helper and append it to one shared queue, which
 * Poll drains. The Pointer methods are layered on top and choose touch or mouse from their own
 * argument, which is not checked against touchDevice().
 */
#include "platform/null/ScriptedInput.h"

namespace {
// The key field is left at InputEvent's default, as are the pointer fields in KeyEvent.
InputEvent Pointer(InputEventType type, glm::vec2 position, int64_t finger, int button) {
    InputEvent e;
    e.type = type;
    e.position = position;
    e.finger = finger;
    e.button = button;
    return e;
}

InputEvent KeyEvent(InputEventType type, Key key) {
    InputEvent e;
    e.type = type;
    e.key = key;
    return e;
}
}  // namespace

void ScriptedInput::TouchDown(glm::vec2 position, int64_t finger) {
    Queue(Pointer(InputEventType::TouchDown, position, finger, 0));
}

void ScriptedInput::TouchMove(glm::vec2 position, int64_t finger) {
    Queue(Pointer(InputEventType::TouchMove, position, finger, 0));
}

void ScriptedInput::TouchUp(glm::vec2 position, int64_t finger) {
    Queue(Pointer(InputEventType::TouchUp, position, finger, 0));
}

// A cancel takes no position, so (0, 0) is sent; only the finger tells which touch ended.
void ScriptedInput::TouchCancel(int64_t finger) {
    Queue(Pointer(InputEventType::TouchCancel, glm::vec2(0.0f), finger, 0));
}

void ScriptedInput::MouseMove(glm::vec2 position) {
    Queue(Pointer(InputEventType::MouseMove, position, 0, 0));
}

void ScriptedInput::MouseDown(glm::vec2 position, int button) {
    Queue(Pointer(InputEventType::MouseDown, position, 0, button));
}

void ScriptedInput::MouseUp(glm::vec2 position, int button) {
    Queue(Pointer(InputEventType::MouseUp, position, 0, button));
}

void ScriptedInput::KeyDown(Key key) { Queue(KeyEvent(InputEventType::KeyDown, key)); }

void ScriptedInput::KeyUp(Key key) { Queue(KeyEvent(InputEventType::KeyUp, key)); }

void ScriptedInput::KeyPress(Key key) {
    KeyDown(key);
    KeyUp(key);
}

void ScriptedInput::LoseFocus() { Queue(KeyEvent(InputEventType::FocusLost, Key::None)); }

void ScriptedInput::PointerDown(glm::vec2 position, bool touchPath) {
    if (touchPath) {
        TouchDown(position);
        return;
    }
    MouseMove(position);
    MouseDown(position);
}

void ScriptedInput::PointerMove(glm::vec2 position, bool touchPath) {
    if (touchPath)
        TouchMove(position);
    else
        MouseMove(position);
}

void ScriptedInput::PointerUp(glm::vec2 position, bool touchPath) {
    if (touchPath) {
        TouchUp(position);
        return;
    }
    MouseMove(position);
    MouseUp(position);
}

// Queues two events for a touch, three for the mouse: move, down, up. Calling PointerUp here would
// add a second move.
void ScriptedInput::PointerTap(glm::vec2 position, bool touchPath) {
    PointerDown(position, touchPath);
    if (touchPath)
        TouchUp(position);
    else
        MouseUp(position);  // the mouse is already there
}

// Appends, so events already in `out` stay ahead of these. Clearing the queue makes each event
// arrive once.
void ScriptedInput::Poll(std::vector<InputEvent>& out) {
    out.insert(out.end(), queued_.begin(), queued_.end());
    queued_.clear();
}
