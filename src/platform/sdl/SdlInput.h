// The SDL input backend: whoever pumps SDL's events (the window loop) hands each one to
// HandleEvent; the engine's frame then polls what was translated. Touch and mouse stay apart:
// the mouse events SDL makes up from touches (and the touches it makes up from the mouse) are
// dropped, so one tap is never also a click.
#pragma once

#include <string>
#include <vector>

#include "platform/input/InputBackend.h"

union SDL_Event;

class SdlInput : public InputBackend {
  public:
    /// Translates one event if it is input (touch, mouse, key, focus loss) and returns whether
    /// it was. Positions become screen pixels (origin bottom left) of the current Screen.
    bool HandleEvent(const SDL_Event& event);

    /// The left mouse button acts as finger 0 (and the mouse itself reports nothing): the
    /// touch path played with a mouse, for --touch on a desktop.
    void SetMouseEmulatesTouch(bool emulate) { mouseEmulatesTouch_ = emulate; }

    /// Queues a press and release of Escape among SDL's events, as a keyboard sends them: the
    /// browser's Back, which no key event of the page carries, closes what Escape closes.
    static void PostEscape();

    void Poll(std::vector<InputEvent>& out) override;
    /// Phones and tablets; in the browser, any device that reports a touch screen.
    bool touchDevice() const override;
    void SetTextInput(bool on) override;
    void TakeText(std::string& out) override;

  private:
    std::vector<InputEvent> pending_;
    std::string typed_;
    bool mouseEmulatesTouch_ = false;
    bool emulatedTouchDown_ = false;
};
