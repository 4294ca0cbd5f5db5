#include "platform/sdl/SdlWindow.h"

#include <SDL.h>

#include <algorithm>
#include <cmath>
#include <optional>

#include "platform/sdl/SdlInput.h"

namespace {

// Without a runtime folder no Wayland compositor can be reached (but through an absolute
// socket path), and the Wayland library says so on stderr from inside SDL's probe: there, every
// driver but Wayland is tried, in SDL's order. A driver the user names is left alone.
void SkipUnreachableWayland() {
    const char* named = SDL_GetHint(SDL_HINT_VIDEODRIVER);  // also set by SDL_VIDEODRIVER
    if (named && *named) return;
    const char* runtime = SDL_getenv("XDG_RUNTIME_DIR");
    const char* socket = SDL_getenv("WAYLAND_DISPLAY");
    if ((runtime && *runtime) || (socket && *socket == '/')) return;
    std::string drivers;
    for (int i = 0; i < SDL_GetNumVideoDrivers(); ++i) {
        const char* name = SDL_GetVideoDriver(i);
        if (!name || std::string(name) == "wayland") continue;
        if (!drivers.empty()) drivers += ',';
        drivers += name;
    }
    // Over an empty SDL_VIDEODRIVER too, which SDL reads as "try them all".
    if (!drivers.empty())
        SDL_SetHintWithPriority(SDL_HINT_VIDEODRIVER, drivers.c_str(), SDL_HINT_OVERRIDE);
}

// What the window's frame and the desktop's panels may take beyond the usable area that SDL
// reports: the title bar must stay on screen.
constexpr float kFitMargin = 0.92f;

/// The asked-for size, shrunk (aspect kept) to fit the usable area of the display the window
/// will open on, and the top left corner that centres it there.
SDL_Rect FitToDisplay(int width, int height) {
    SDL_Rect usable{0, 0, width, height};
    if (SDL_GetDisplayUsableBounds(0, &usable) != 0 || usable.w <= 0 || usable.h <= 0)
        return {SDL_WINDOWPOS_CENTERED, SDL_WINDOWPOS_CENTERED, width, height};
    const float scale =
        std::min({1.0f, kFitMargin * static_cast<float>(usable.w) / static_cast<float>(width),
                  kFitMargin * static_cast<float>(usable.h) / static_cast<float>(height)});
    const int w = std::max(1, static_cast<int>(std::lround(static_cast<float>(width) * scale)));
    const int h = std::max(1, static_cast<int>(std::lround(static_cast<float>(height) * scale)));
    return {usable.x + (usable.w - w) / 2, usable.y + (usable.h - h) / 2, w, h};
}

/// What an event says about the window's presence, if anything.
std::optional<WindowChange> ChangeOf(const SDL_Event& event) {
    switch (event.type) {
        case SDL_APP_WILLENTERBACKGROUND:
            return WindowChange::Background;
        case SDL_APP_DIDENTERFOREGROUND:
            return WindowChange::Foreground;
        case SDL_WINDOWEVENT:
            break;
        default:
            return std::nullopt;
    }
    switch (event.window.event) {
        case SDL_WINDOWEVENT_FOCUS_LOST:
            return WindowChange::FocusLost;
        case SDL_WINDOWEVENT_FOCUS_GAINED:
            return WindowChange::FocusGained;
        case SDL_WINDOWEVENT_MINIMIZED:
            return WindowChange::Minimised;
        case SDL_WINDOWEVENT_RESTORED:
        case SDL_WINDOWEVENT_MAXIMIZED:
            return WindowChange::Restored;
        case SDL_WINDOWEVENT_HIDDEN:
            return WindowChange::Hidden;
        case SDL_WINDOWEVENT_SHOWN:
            return WindowChange::Shown;
        default:
            return std::nullopt;
    }
}

}  // namespace

Expected<std::unique_ptr<SdlWindow>> SdlWindow::Open(const WindowDef& def) {
    SkipUnreachableWayland();
    // A phone's Back key comes to the game as a key (it closes the topmost panel) instead of
    // ending the app.
    SDL_SetHint(SDL_HINT_ANDROID_TRAP_BACK_BUTTON, "1");
    if (SDL_InitSubSystem(SDL_INIT_VIDEO | SDL_INIT_EVENTS) != 0) return Failure{SDL_GetError()};
    // With no display SDL falls back on drivers that draw into memory: a window nobody sees.
    // Those count only when asked for by name (tests, benchmarks).
    const char* driver = SDL_GetCurrentVideoDriver();
    const std::string name = driver ? driver : "";
    const char* named = SDL_getenv("SDL_VIDEODRIVER");
    if ((name == "offscreen" || name == "dummy") && !(named && *named)) {
        SDL_QuitSubSystem(SDL_INIT_VIDEO | SDL_INIT_EVENTS);
        return Failure{"SDL has only its '" + name + "' video driver"};
    }
    // Smooth scaling of the shape textures, and the compositor left alone on Linux desktops.
    SDL_SetHint(SDL_HINT_RENDER_SCALE_QUALITY, "linear");
    SDL_SetHint(SDL_HINT_VIDEO_X11_NET_WM_BYPASS_COMPOSITOR, "0");
    // A 960-point tall window on a 768-pixel screen would open with its title bar above the
    // top edge: open smaller, portrait still, in the middle of what the desktop leaves free.
    const SDL_Rect fit = FitToDisplay(def.width, def.height);
    SDL_Window* window = SDL_CreateWindow(def.title.c_str(), fit.x, fit.y, fit.w, fit.h,
                                          SDL_WINDOW_RESIZABLE | SDL_WINDOW_ALLOW_HIGHDPI);
    if (!window) {
        Failure why{SDL_GetError()};
        SDL_QuitSubSystem(SDL_INIT_VIDEO | SDL_INIT_EVENTS);
        return why;
    }
    const Uint32 vsync = def.vsync ? SDL_RENDERER_PRESENTVSYNC : 0;
    SDL_Renderer* renderer = SDL_CreateRenderer(window, -1, SDL_RENDERER_ACCELERATED | vsync);
    if (!renderer) renderer = SDL_CreateRenderer(window, -1, SDL_RENDERER_SOFTWARE);
    if (!renderer) {
        Failure why{SDL_GetError()};
        SDL_DestroyWindow(window);
        SDL_QuitSubSystem(SDL_INIT_VIDEO | SDL_INIT_EVENTS);
        return why;
    }
    SDL_SetWindowMinimumSize(window, 180, 320);
    return std::unique_ptr<SdlWindow>(new SdlWindow(window, renderer));
}

SdlWindow::~SdlWindow() {
    SDL_DestroyRenderer(renderer_);
    SDL_DestroyWindow(window_);
    SDL_QuitSubSystem(SDL_INIT_VIDEO | SDL_INIT_EVENTS);
}

glm::ivec2 SdlWindow::drawableSize() const {
    int w = 0, h = 0;
    if (SDL_GetRendererOutputSize(renderer_, &w, &h) != 0 || w <= 0 || h <= 0)
        SDL_GetWindowSize(window_, &w, &h);
    return {w, h};
}

std::string SdlWindow::rendererName() const {
    SDL_RendererInfo info{};
    if (SDL_GetRendererInfo(renderer_, &info) != 0 || !info.name) return "unknown";
    return info.name;
}

WindowEvents SdlWindow::Pump(SdlInput* input) {
    WindowEvents seen;
    const bool wasAway = presence_.away();
    SDL_Event event;
    while (SDL_PollEvent(&event)) {
        if (const std::optional<WindowChange> change = ChangeOf(event)) presence_.Apply(*change);
        switch (event.type) {
            case SDL_QUIT:
            case SDL_APP_TERMINATING:
                seen.quit = true;
                break;
            case SDL_KEYDOWN:
                if (event.key.keysym.sym == SDLK_F11 && !event.key.repeat) ToggleFullscreen();
                break;
            case SDL_WINDOWEVENT:
                if (event.window.event == SDL_WINDOWEVENT_SIZE_CHANGED ||
                    event.window.event == SDL_WINDOWEVENT_RESIZED)
                    seen.resized = true;
                break;
            default:
                break;
        }
        if (input) input->HandleEvent(event);
    }
    // A quick alt-tab, or a renderer made by hiding and showing the window again, shows only
    // as the state it leaves.
    seen.suspended = !wasAway && presence_.away();
    seen.resumed = wasAway && !presence_.away();
    return seen;
}

bool SdlWindow::managedByWindowManager() const {
    const char* driver = SDL_GetCurrentVideoDriver();
    if (!driver || std::string(driver) != "x11") return true;
    // On X11 only a window manager frames a window (and says how, in _NET_FRAME_EXTENTS).
    int top = 0, left = 0, bottom = 0, right = 0;
    if (SDL_GetWindowBordersSize(window_, &top, &left, &bottom, &right) != 0) return false;
    return top != 0 || left != 0 || bottom != 0 || right != 0;
}

void SdlWindow::ToggleFullscreen() {
    fullscreen_ = !fullscreen_;
    if (coversDisplay_ || (fullscreen_ && !managedByWindowManager())) {
        // With no window manager, asking for full screen only sets a property nobody reads:
        // SDL then believes in a size the window never takes and draws past its edges. Cover
        // the display by moving and sizing the window, which the X server does on its own.
        CoverDisplay(fullscreen_);
        return;
    }
    SDL_SetWindowFullscreen(window_, fullscreen_ ? SDL_WINDOW_FULLSCREEN_DESKTOP : 0);
}

void SdlWindow::CoverDisplay(bool cover) {
    if (cover) {
        SDL_Rect display{};
        const int index = std::max(SDL_GetWindowDisplayIndex(window_), 0);
        if (SDL_GetDisplayBounds(index, &display) != 0) {
            fullscreen_ = false;
            return;
        }
        SDL_GetWindowPosition(window_, &windowed_.x, &windowed_.y);
        SDL_GetWindowSize(window_, &windowed_.w, &windowed_.h);
        SDL_SetWindowBordered(window_, SDL_FALSE);
        SDL_SetWindowPosition(window_, display.x, display.y);
        SDL_SetWindowSize(window_, display.w, display.h);
        coversDisplay_ = true;
    } else {
        SDL_SetWindowBordered(window_, SDL_TRUE);
        SDL_SetWindowSize(window_, windowed_.w, windowed_.h);
        SDL_SetWindowPosition(window_, windowed_.x, windowed_.y);
        coversDisplay_ = false;
    }
    SDL_RaiseWindow(window_);
}

void SdlWindow::WaitForEvent(int milliseconds) {
    // Leaves the event queued for the next Pump.
    SDL_WaitEventTimeout(nullptr, std::max(milliseconds, 0));
}

void SdlWindow::Present() { SDL_RenderPresent(renderer_); }

bool SdlWindow::ShowMessage(const std::string& title, const std::string& text) {
    return SDL_ShowSimpleMessageBox(SDL_MESSAGEBOX_INFORMATION, title.c_str(), text.c_str(),
                                    window_) == 0;
}

double SdlWindow::Now() {
    return static_cast<double>(SDL_GetPerformanceCounter()) /
           static_cast<double>(SDL_GetPerformanceFrequency());
}

void SdlWindow::Delay(int milliseconds) {
    SDL_Delay(static_cast<Uint32>(std::max(milliseconds, 0)));
}
