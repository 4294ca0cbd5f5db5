/*
 * Keeps the current screen's size, which aspect() divides, positive on both sides.
 */
#include "platform/device/Screen.h"

#include <string>

#include "platform/core/ServiceSlot.h"
#include "platform/device/DebugLog.h"

namespace {
ServiceSlot<Screen> g_current;
}

Screen& Screen::Current() { return g_current.Get(); }

void Screen::SetCurrent(Screen* screen) { g_current.Set(screen); }

void Screen::SetSize(int width, int height) {
    // Both sides are tested before either is stored, so 0 x 960 leaves the old pair whole.
    if (width <= 0 || height <= 0) {
        Debug::Log("Screen: refused size " + std::to_string(width) + " x " +
                   std::to_string(height));
        return;
    }
    width_ = width;
    height_ = height;
}
