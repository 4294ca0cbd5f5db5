// Where input events come from: the SDL event pump, or a script in tests and headless runs.
#pragma once

#include <string>
#include <vector>

#include "platform/input/InputEvent.h"

class InputBackend {
  public:
    virtual ~InputBackend() = default;
    /// Appends the events that arrived since the last poll, oldest first.
    virtual void Poll(std::vector<InputEvent>& out) = 0;
    /// True on devices whose pointer is a finger (phones, tablets).
    virtual bool touchDevice() const { return false; }
    /// Text entry on or off: the system's text input (an on-screen keyboard on a phone).
    virtual void SetTextInput(bool on) { (void)on; }
    /// Appends the text typed (UTF-8) since the last call.
    virtual void TakeText(std::string& out) { (void)out; }
};
