// This frame's input: touches, the mouse, keys and their press and release edges, built once
// a frame from a backend's events. Positions are screen pixels, origin bottom left, y up.
#pragma once

#include <array>
#include <bitset>
#include <cstdint>
#include <functional>
#include <glm/glm.hpp>
#include <memory>
#include <string>
#include <vector>

#include "platform/input/InputBackend.h"
#include "platform/input/InputEvent.h"
#include "platform/input/Key.h"

enum class TouchPhase : uint8_t {
    /// The finger touched down this frame.
    Began,
    Moved,
    Stationary,
    /// The finger lifted this frame.
    Ended,
    /// The system took the touch this frame; it ends without a release.
    Canceled,
};

struct Touch {
    /// Small and stable while the finger is down: the lowest number no other touch holds.
    int fingerId = -1;
    glm::vec2 position{0.0f};
    /// Movement this frame.
    glm::vec2 deltaPosition{0.0f};
    TouchPhase phase = TouchPhase::Canceled;
};

/// The one pointer of the UI: the first touch on the touch path, the left mouse button
/// otherwise.
struct PointerState {
    glm::vec2 position{0.0f};
    /// Went down this frame.
    bool down = false;
    /// Released this frame (a cancelled touch ends with `held` false and no `up`).
    bool up = false;
    bool held = false;
    bool isTouch = false;
    /// The touch's finger id; -1 for the mouse.
    int fingerId = -1;
};

class Input {
  public:
    static constexpr int kMaxTouches = 10;
    static constexpr int kMouseButtons = 3;

    /// The engine's input, or an idle one when no engine runs.
    static Input& Current();
    static void SetCurrent(Input* input);

    /// No backend: nothing ever happens.
    explicit Input(std::unique_ptr<InputBackend> backend = nullptr);
    ~Input();
    Input(const Input&) = delete;
    Input& operator=(const Input&) = delete;

    void SetBackend(std::unique_ptr<InputBackend> backend);
    InputBackend* backend() const { return backend_.get(); }

    /// Starts a frame: last frame's edges end, and the backend's new events become this
    /// frame's state. An event that would give a touch, button or key a second edge in one
    /// frame (a tap shorter than a frame) waits for the next frame, so every press and every
    /// release is seen.
    void BeginFrame();

    /// Text entry for a text field: on, the system's text input runs, text() holds what was
    /// typed this frame, and the keys that type text count as pressed for nothing else (a
    /// name with an R in it must not be a key press of R). Return, Backspace, Escape, Tab and
    /// the arrows still count.
    void SetTextInput(bool on);
    bool textInput() const { return textInput_; }
    /// Whether a field had the keyboard as this frame began: its Escape and Return are the
    /// field's, even when the field lets go of the keyboard during the frame.
    bool typing() const { return typing_; }
    /// This frame's typed text, UTF-8; empty while text entry is off.
    const std::string& text() const { return text_; }

    int touchCount() const { return touchCount_; }
    /// Touches in the order they began. An index out of range gives a touch with fingerId -1.
    const Touch& GetTouch(int index) const;
    glm::vec2 mousePosition() const { return mousePosition_; }
    /// 0 left, 1 right, 2 middle. Touches never count as mouse buttons.
    bool GetMouseButton(int button) const;
    bool GetMouseButtonDown(int button) const;
    bool GetMouseButtonUp(int button) const;
    bool GetKey(Key key) const { return keysHeld_.test(static_cast<size_t>(key)); }
    bool GetKeyDown(Key key) const { return keysDown_.test(static_cast<size_t>(key)); }
    bool GetKeyUp(Key key) const { return keysUp_.test(static_cast<size_t>(key)); }

    /// The pointer's press and release edges and position this frame.
    const PointerState& pointer() const { return pointer_; }
    /// Whether the pointer is over a UI element (false when no UI has set the hook).
    bool IsPointerOverUI() const;
    /// The same for one touch; false when no touch has that id.
    bool IsPointerOverUI(int fingerId) const;
    /// The UI's hit test, given a point in screen pixels (origin bottom left, y up).
    void SetPointerOverUiHook(std::function<bool(glm::vec2 screenPixel)> hook);

    /// True when the game reads touches rather than the mouse: on touch devices, or when
    /// forced (the --touch option).
    bool isTouchPath() const;
    void SetTouchPath(bool forced) { touchPathForced_ = forced; }

  private:
    bool Apply(const InputEvent& e);
    bool ApplyTouch(const InputEvent& e);
    bool ApplyMouse(const InputEvent& e);
    bool ApplyKey(const InputEvent& e);
    bool ApplyFocusLost();
    int FindTouch(int64_t finger) const;
    int FreeFingerId() const;
    void UpdatePointer();

    std::unique_ptr<InputBackend> backend_;
    std::function<bool(glm::vec2)> overUi_;
    bool touchPathForced_ = false;
    bool textInput_ = false;
    bool typing_ = false;
    std::string text_;

    std::array<Touch, kMaxTouches> touches_{};
    std::array<int64_t, kMaxTouches> fingers_{};  // backend finger of each touch
    int touchCount_ = 0;

    glm::vec2 mousePosition_{0.0f};
    std::array<bool, kMouseButtons> mouseHeld_{};
    std::array<bool, kMouseButtons> mouseDown_{};
    std::array<bool, kMouseButtons> mouseUp_{};

    static constexpr size_t kKeys = static_cast<size_t>(Key::Count);
    std::bitset<kKeys> keysHeld_, keysDown_, keysUp_;

    PointerState pointer_;

    // Reused every frame: this frame's events, and those held back for the next one.
    std::vector<InputEvent> events_;
    std::vector<InputEvent> deferred_;
};
