// The headless input backend: events queued by a test, a script or a bot arrive at the next
// frame's poll, in the order they were queued.
#pragma once

#include <cstdint>
#include <glm/glm.hpp>
#include <string>
#include <string_view>
#include <vector>

#include "platform/input/InputBackend.h"

class ScriptedInput : public InputBackend {
  public:
    /// Queues any event for the next frame.
    void Queue(const InputEvent& event) { queued_.push_back(event); }

    void TouchDown(glm::vec2 position, int64_t finger = 0);
    void TouchMove(glm::vec2 position, int64_t finger = 0);
    void TouchUp(glm::vec2 position, int64_t finger = 0);
    void TouchCancel(int64_t finger = 0);
    void MouseMove(glm::vec2 position);
    /// 0 left, 1 right, 2 middle.
    void MouseDown(glm::vec2 position, int button = 0);
    void MouseUp(glm::vec2 position, int button = 0);
    void KeyDown(Key key);
    void KeyUp(Key key);
    /// Down and up together: the key reads as pressed (and released) in the next frame.
    void KeyPress(Key key);
    void LoseFocus();

    /// The pointer as a player works it, for scripts and bots: on the touch path a touch of
    /// finger 0, else the left mouse button, moved to the point before it is pressed or
    /// released there as a real mouse is.
    void PointerDown(glm::vec2 position, bool touchPath);
    void PointerMove(glm::vec2 position, bool touchPath);
    void PointerUp(glm::vec2 position, bool touchPath);
    /// Down and up at one point: a click on whatever is there, read in the next frame.
    void PointerTap(glm::vec2 position, bool touchPath);

    /// Makes the backend report a touch device (the game then reads touches).
    void SetTouchDevice(bool touch) { touchDevice_ = touch; }
    size_t pending() const { return queued_.size(); }

    void Poll(std::vector<InputEvent>& out) override;
    bool touchDevice() const override { return touchDevice_; }

    /// Text typed, handed over at the next poll, as a keyboard's text input would.
    void Type(std::string_view text) { typed_ += text; }
    bool textInputOn() const { return textInput_; }
    void SetTextInput(bool on) override { textInput_ = on; }
    void TakeText(std::string& out) override {
        out += typed_;
        typed_.clear();
    }

  private:
    std::vector<InputEvent> queued_;
    std::string typed_;
    bool textInput_ = false;
    bool touchDevice_ = false;
};
