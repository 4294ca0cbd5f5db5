#include "platform/device/Screen.h"

#include <string>

#include "platform/device/DebugLog.h"

namespace {
Screen* g_current = nullptr;
}

Screen& Screen::Current() {
    static Screen fallback;
    return g_current ? *g_current : fallback;
}

void Screen::SetCurrent(Screen* screen) { g_current = screen; }

void Screen::SetSize(int width, int height) {
    if (width <= 0 || height <= 0) {
        Debug::Log("Screen: refused size " + std::to_string(width) + " x " +
                   std::to_string(height));
        return;
    }
    width_ = width;
    height_ = height;
}
