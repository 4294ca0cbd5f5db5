#include <SDL.h>
#include <gtest/gtest.h>

#include <initializer_list>

#include "platform/sdl/SdlWindow.h"
#include "support/BrowserBuild.h"
#include "support/ScopedEnv.h"

namespace {

/// Queues window events as a display server would send them.
void Push(SDL_Window* window, std::initializer_list<SDL_WindowEventID> ids) {
    for (const SDL_WindowEventID id : ids) {
        SDL_Event e{};
        e.type = SDL_WINDOWEVENT;
        e.window.windowID = SDL_GetWindowID(window);
        e.window.event = static_cast<Uint8>(id);
        ASSERT_EQ(SDL_PushEvent(&e), 1) << SDL_GetError();
    }
}

}  // namespace

// The window loop pauses on `suspended` and sleeps while `unseen()`; on the dummy driver the
// window opens through a hide and a show, which must leave it running.
TEST(SdlWindow, HidingAndShowingSuspendsSleepsAndResumesJudgedOnTheWholePump) {
    SKIP_IN_BROWSER_BUILD("opens no window under Node");
    // What the window reports on opening is the dummy driver's; a desktop's driver and its
    // window manager send events of their own.
    ScopedEnv video("SDL_VIDEODRIVER", "dummy");
    Expected<std::unique_ptr<SdlWindow>> opened = SdlWindow::Open(WindowDef{.vsync = false});
    ASSERT_TRUE(opened) << opened.error();
    SdlWindow& window = **opened;
    SDL_Window* sdl = SDL_RenderGetWindow(window.renderer());
    ASSERT_NE(sdl, nullptr);

    const WindowEvents opening = window.Pump(nullptr);
    EXPECT_FALSE(opening.suspended);
    EXPECT_FALSE(window.unseen());

    Push(sdl, {SDL_WINDOWEVENT_HIDDEN});
    const WindowEvents hidden = window.Pump(nullptr);
    EXPECT_TRUE(hidden.suspended);
    EXPECT_TRUE(window.unseen());

    // Still away after the focus comes and goes while unmapped; back once mapped again.
    Push(sdl, {SDL_WINDOWEVENT_FOCUS_GAINED, SDL_WINDOWEVENT_FOCUS_LOST});
    EXPECT_FALSE(window.Pump(nullptr).resumed);
    Push(sdl, {SDL_WINDOWEVENT_SHOWN});
    const WindowEvents shown = window.Pump(nullptr);
    EXPECT_TRUE(shown.resumed);
    EXPECT_FALSE(window.unseen());

    // A quick minimise and restore within one pump reports nothing.
    Push(sdl, {SDL_WINDOWEVENT_FOCUS_LOST, SDL_WINDOWEVENT_MINIMIZED, SDL_WINDOWEVENT_RESTORED,
               SDL_WINDOWEVENT_FOCUS_GAINED});
    const WindowEvents blink = window.Pump(nullptr);
    EXPECT_FALSE(blink.suspended);
    EXPECT_FALSE(blink.resumed);
    EXPECT_FALSE(window.unseen());
}
