// The game's window: portrait, resizable, high-DPI aware, with a vsync'd renderer (accelerated
// where the machine has it, software otherwise). Pumps SDL's events: input goes to the SDL input
// backend, F11 toggles full screen, and focus and background changes are reported so the loop
// can pause.
#pragma once

#include <glm/glm.hpp>
#include <memory>
#include <string>

#include "platform/core/Expected.h"
#include "platform/engine/WindowPresence.h"

struct SDL_Renderer;
struct SDL_Window;
class SdlInput;

struct WindowDef {
    std::string title = "orbfling";
    /// In points; the drawable area in pixels may be larger on high-DPI displays.
    int width = 540;
    int height = 960;
    bool vsync = true;
};

/// What one pump of the event queue saw.
struct WindowEvents {
    bool quit = false;
    /// The window went away: it lost focus, was minimised or hidden, or the app went to the
    /// background.
    bool suspended = false;
    /// It came back: every reason it was away has ended.
    bool resumed = false;
    bool resized = false;
};

class SdlWindow {
  public:
    /// Opens the window, at the asked-for size or, on a display too small for it, as large as
    /// fits the desktop's usable area with the same aspect; centred there. Fails, saying why,
    /// when there is no display (or no video driver).
    static Expected<std::unique_ptr<SdlWindow>> Open(const WindowDef& def);
    ~SdlWindow();
    SdlWindow(const SdlWindow&) = delete;
    SdlWindow& operator=(const SdlWindow&) = delete;

    SDL_Renderer* renderer() const { return renderer_; }
    /// The drawable area in pixels (what the Screen is set to).
    glm::ivec2 drawableSize() const;
    /// The name of the renderer in use ("opengl", "software", ...).
    std::string rendererName() const;

    /// Handles every waiting event; input events go to `input` (may be null). Whether the
    /// window went away or came back is judged on all of them, in order, not on each alone.
    WindowEvents Pump(SdlInput* input);
    /// Full screen and back. Where no window manager runs (a bare X server), the window is
    /// moved and sized over the display instead, since nothing would act on the request.
    void ToggleFullscreen();
    bool fullscreen() const { return fullscreen_; }
    /// Minimised, hidden (unmapped) or in the background, as the events pumped so far say:
    /// nothing drawn would be seen. Read from the events, not the window's flags, which some
    /// drivers leave stale (an offscreen window hidden while its renderer is made).
    bool unseen() const { return presence_.unseen(); }
    /// Sleeps until an event arrives or `milliseconds` pass; the event stays for Pump.
    static void WaitForEvent(int milliseconds);
    void Present();

    /// A message box over the window with one button; returns when the player closes it.
    /// False when the video driver has no message boxes (nothing was shown).
    bool ShowMessage(const std::string& title, const std::string& text);

    /// Seconds on SDL's high-resolution counter.
    static double Now();
    /// Sleeps the calling thread.
    static void Delay(int milliseconds);

  private:
    SdlWindow(SDL_Window* window, SDL_Renderer* renderer) : window_(window), renderer_(renderer) {}

    bool managedByWindowManager() const;
    void CoverDisplay(bool cover);

    struct Rect {
        int x = 0, y = 0, w = 0, h = 0;
    };

    SDL_Window* window_;
    SDL_Renderer* renderer_;
    WindowPresence presence_;
    bool fullscreen_ = false;
    bool coversDisplay_ = false;  // full screen by hand, with no window manager
    Rect windowed_;               // where the window was before it covered the display
};
