#include "platform/sdl/SdlInput.h"

#include <SDL.h>

#include <initializer_list>

#include "platform/device/Screen.h"

namespace {
// Finger of the mouse when it plays a touch; SDL's own finger ids are never negative.
constexpr int64_t kMouseFinger = -2;
// SDL's marks for events it made up from the other device (SDL_MOUSE_TOUCHID and
// SDL_TOUCH_MOUSEID, spelled out: the macros use casts that the browser build warns about).
constexpr SDL_TouchID kTouchFromMouse = -1;
constexpr Uint32 kMouseFromTouch = 0xFFFFFFFFu;

Key KeyOf(SDL_Keycode sym) {
    if (sym >= SDLK_a && sym <= SDLK_z)
        return static_cast<Key>(static_cast<int>(Key::A) + (sym - SDLK_a));
    if (sym >= SDLK_0 && sym <= SDLK_9)
        return static_cast<Key>(static_cast<int>(Key::Alpha0) + (sym - SDLK_0));
    if (sym >= SDLK_F1 && sym <= SDLK_F12)
        return static_cast<Key>(static_cast<int>(Key::F1) + (sym - SDLK_F1));
    switch (sym) {
        // A phone's Back key arrives as AC_BACK; the game reads both as "back".
        case SDLK_ESCAPE:
        case SDLK_AC_BACK:
            return Key::Escape;
        case SDLK_SPACE:
            return Key::Space;
        case SDLK_RETURN:
        case SDLK_KP_ENTER:
            return Key::Return;
        case SDLK_BACKSPACE:
            return Key::Backspace;
        case SDLK_TAB:
            return Key::Tab;
        case SDLK_LEFT:
            return Key::LeftArrow;
        case SDLK_RIGHT:
            return Key::RightArrow;
        case SDLK_UP:
            return Key::UpArrow;
        case SDLK_DOWN:
            return Key::DownArrow;
        default:
            return Key::None;
    }
}

// Window points (origin top left) to screen pixels (origin bottom left). The window's size in
// points may differ from its drawable size in pixels (high-DPI displays).
glm::vec2 MousePixel(Uint32 windowId, int x, int y) {
    const Screen& screen = Screen::Current();
    const auto w = static_cast<float>(screen.width()), h = static_cast<float>(screen.height());
    float sx = 1.0f, sy = 1.0f;
    if (SDL_Window* window = SDL_GetWindowFromID(windowId)) {
        int pw = 0, ph = 0;
        SDL_GetWindowSize(window, &pw, &ph);
        if (pw > 0 && ph > 0) {
            sx = w / static_cast<float>(pw);
            sy = h / static_cast<float>(ph);
        }
    }
    return {static_cast<float>(x) * sx, h - static_cast<float>(y) * sy};
}

// Normalised touch coordinates (0 to 1, origin top left) to screen pixels.
glm::vec2 TouchPixel(float x, float y) {
    const Screen& screen = Screen::Current();
    return {x * static_cast<float>(screen.width()),
            (1.0f - y) * static_cast<float>(screen.height())};
}

int ButtonIndex(Uint8 button) {
    switch (button) {
        case SDL_BUTTON_LEFT:
            return 0;
        case SDL_BUTTON_RIGHT:
            return 1;
        case SDL_BUTTON_MIDDLE:
            return 2;
        default:
            return -1;
    }
}
}  // namespace

bool SdlInput::HandleEvent(const SDL_Event& event) {
    InputEvent e;
    switch (event.type) {
        case SDL_FINGERDOWN:
        case SDL_FINGERMOTION:
        case SDL_FINGERUP:
            // Touches SDL makes up from the mouse: the mouse reports itself.
            if (event.tfinger.touchId == kTouchFromMouse) return true;
            e.type = event.type == SDL_FINGERDOWN ? InputEventType::TouchDown
                     : event.type == SDL_FINGERUP ? InputEventType::TouchUp
                                                  : InputEventType::TouchMove;
            e.position = TouchPixel(event.tfinger.x, event.tfinger.y);
            e.finger = static_cast<int64_t>(event.tfinger.fingerId);
            break;
        case SDL_MOUSEMOTION:
            // Clicks SDL makes up from touches: the touch reports itself.
            if (event.motion.which == kMouseFromTouch) return true;
            e.position = MousePixel(event.motion.windowID, event.motion.x, event.motion.y);
            if (mouseEmulatesTouch_) {
                if (!emulatedTouchDown_) return true;
                e.type = InputEventType::TouchMove;
                e.finger = kMouseFinger;
            } else {
                e.type = InputEventType::MouseMove;
            }
            break;
        case SDL_MOUSEBUTTONDOWN:
        case SDL_MOUSEBUTTONUP: {
            if (event.button.which == kMouseFromTouch) return true;
            const bool down = event.type == SDL_MOUSEBUTTONDOWN;
            e.position = MousePixel(event.button.windowID, event.button.x, event.button.y);
            e.button = ButtonIndex(event.button.button);
            if (e.button < 0) return true;
            if (mouseEmulatesTouch_) {
                if (e.button != 0) return true;
                emulatedTouchDown_ = down;
                e.type = down ? InputEventType::TouchDown : InputEventType::TouchUp;
                e.finger = kMouseFinger;
            } else {
                e.type = down ? InputEventType::MouseDown : InputEventType::MouseUp;
            }
            break;
        }
        case SDL_KEYDOWN:
        case SDL_KEYUP:
            // Auto-repeat is not a new press.
            if (event.key.repeat) return true;
            e.key = KeyOf(event.key.keysym.sym);
            if (e.key == Key::None) return true;
            e.type = event.type == SDL_KEYDOWN ? InputEventType::KeyDown : InputEventType::KeyUp;
            break;
        case SDL_TEXTINPUT:
            typed_ += event.text.text;
            return true;
        case SDL_TEXTEDITING:
            // A composition still being made (an input method's) is not text yet.
            return true;
        case SDL_WINDOWEVENT:
            if (event.window.event != SDL_WINDOWEVENT_FOCUS_LOST) return false;
            e.type = InputEventType::FocusLost;
            emulatedTouchDown_ = false;
            break;
        default:
            return false;
    }
    pending_.push_back(e);
    return true;
}

void SdlInput::PostEscape() {
    SDL_Event event{};
    event.key.keysym.sym = SDLK_ESCAPE;
    event.key.keysym.scancode = SDL_SCANCODE_ESCAPE;
    for (const Uint32 type : {SDL_KEYDOWN, SDL_KEYUP}) {
        event.type = type;
        event.key.type = type;
        event.key.state = type == SDL_KEYDOWN ? SDL_PRESSED : SDL_RELEASED;
        SDL_PushEvent(&event);
    }
}

void SdlInput::SetTextInput(bool on) {
    if (on)
        SDL_StartTextInput();
    else
        SDL_StopTextInput();
    typed_.clear();
}

void SdlInput::TakeText(std::string& out) {
    out += typed_;
    typed_.clear();
}

void SdlInput::Poll(std::vector<InputEvent>& out) {
    out.insert(out.end(), pending_.begin(), pending_.end());
    pending_.clear();
}

bool SdlInput::touchDevice() const {
#if defined(__ANDROID__) || defined(__IPHONEOS__)
    return true;
#elif defined(__EMSCRIPTEN__)
    return SDL_GetNumTouchDevices() > 0;
#else
    return false;
#endif
}
