/*
 * Feeds hand-made SDL events to SdlInput and checks the input events that Poll hands out.
 * HandleEvent translates and queues what counts as input and tells by its result whether it took
 * the event; Poll then empties the queue. Positions depend on the Screen that TestEngine sets up,
 * so each test creates the engine first.
 */
#include <SDL.h>
#include <gtest/gtest.h>

#include <vector>

#include "platform/device/Screen.h"
#include "platform/sdl/SdlInput.h"
#include "support/TestEngine.h"

namespace {

SDL_Event MouseButton(Uint32 type, int x, int y, Uint32 which = 0, Uint8 button = SDL_BUTTON_LEFT) {
    SDL_Event e{};
    e.type = type;
    e.button.which = which;
    e.button.button = button;
    e.button.x = x;
    e.button.y = y;
    return e;
}

// SDL gives finger positions as fractions of the window from 0 to 1, whereas mouse positions are
// in pixels.
SDL_Event Finger(Uint32 type, float x, float y, SDL_TouchID touch = 1, SDL_FingerID finger = 5) {
    SDL_Event e{};
    e.type = type;
    e.tfinger.touchId = touch;
    e.tfinger.fingerId = finger;
    e.tfinger.x = x;
    e.tfinger.y = y;
    return e;
}

// A repeat other than zero marks a key press that comes from holding the key down.
SDL_Event KeyEvent(Uint32 type, SDL_Keycode sym, Uint8 repeat = 0) {
    SDL_Event e{};
    e.type = type;
    e.key.keysym.sym = sym;
    e.key.repeat = repeat;
    return e;
}

}  // namespace

TEST(SdlInput, TranslatesEventsToScreenPixelsFromTheBottomLeft) {
    TestEngine t;  // its Screen: 540 x 960 pixels
    SdlInput sdl;
    EXPECT_TRUE(sdl.HandleEvent(MouseButton(SDL_MOUSEBUTTONDOWN, 100, 0)));
    EXPECT_TRUE(sdl.HandleEvent(Finger(SDL_FINGERDOWN, 0.5f, 0.25f)));
    EXPECT_TRUE(sdl.HandleEvent(KeyEvent(SDL_KEYDOWN, SDLK_r)));
    EXPECT_TRUE(sdl.HandleEvent(KeyEvent(SDL_KEYDOWN, SDLK_F11)));
    SDL_Event quit{};
    quit.type = SDL_QUIT;
    EXPECT_FALSE(sdl.HandleEvent(quit));  // not input: the window loop's business
    std::vector<InputEvent> events;
    sdl.Poll(events);
    ASSERT_EQ(events.size(), 4u);
    EXPECT_EQ(events[0].type, InputEventType::MouseDown);
    // SDL counts y from the top, so its 0 becomes 960 on a screen 960 pixels high.
    EXPECT_EQ(events[0].position, glm::vec2(100, 960));
    EXPECT_EQ(events[1].type, InputEventType::TouchDown);
    // Fractions are scaled before y is turned over: 0.5 * 540 = 270, and 960 - 0.25 * 960 = 720.
    EXPECT_EQ(events[1].position, glm::vec2(270, 720));
    EXPECT_EQ(events[2].key, Key::R);
    EXPECT_EQ(events[3].key, Key::F11);
    // Cleared so that anything found below can only have come from the second Poll.
    events.clear();
    sdl.Poll(events);
    EXPECT_TRUE(events.empty());
}

TEST(SdlInput, ATouchIsNeverAlsoAClick) {
    TestEngine t;
    SdlInput sdl;
    // What SDL makes up from the other device, and key auto-repeat, are dropped.
    sdl.HandleEvent(MouseButton(SDL_MOUSEBUTTONDOWN, 10, 10, 0xFFFFFFFFu));  // SDL_TOUCH_MOUSEID
    sdl.HandleEvent(Finger(SDL_FINGERDOWN, 0.1f, 0.1f, -1));                 // SDL_MOUSE_TOUCHID
    sdl.HandleEvent(KeyEvent(SDL_KEYDOWN, SDLK_a, 1));
    std::vector<InputEvent> events;
    sdl.Poll(events);
    EXPECT_TRUE(events.empty());

    // With the mouse playing a finger, a click is a touch and nothing else.
    sdl.SetMouseEmulatesTouch(true);
    sdl.HandleEvent(MouseButton(SDL_MOUSEBUTTONDOWN, 10, 960));
    sdl.HandleEvent(MouseButton(SDL_MOUSEBUTTONUP, 10, 960));
    sdl.Poll(events);
    // Exactly two events: a mouse event passed on beside its touch would make four.
    ASSERT_EQ(events.size(), 2u);
    EXPECT_EQ(events[0].type, InputEventType::TouchDown);
    EXPECT_EQ(events[0].position, glm::vec2(10, 0));
    EXPECT_EQ(events[1].type, InputEventType::TouchUp);
}
