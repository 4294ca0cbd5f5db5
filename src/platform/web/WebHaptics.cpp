/*
 * Passes a pulse's length to the page's navigator.vibrate and folds a missing function, a refusal
 * and a thrown error into one false result.
 */
#include "platform/web/WebHaptics.h"

#include <emscripten.h>

// navigator.vibrate has no strength: a phone's motor runs at one.
EM_JS(int, orbfling_vibrate, (int milliseconds), {
    if (typeof navigator.vibrate != 'function') return 0;
    try {
        return navigator.vibrate(milliseconds) ? 1 : 0;
    } catch (e) {
        return 0;
    }
});

EM_JS(int, orbfling_can_vibrate, (), { return typeof navigator.vibrate == 'function' ? 1 : 0; });

bool WebHaptics::Available() { return orbfling_can_vibrate() != 0; }

bool WebHaptics::Rumble(float strength, int milliseconds) {
    // Nothing to play counts as done; false is left for a pulse that did not start.
    if (strength <= 0.0f || milliseconds <= 0) return true;
    return orbfling_vibrate(milliseconds) != 0;
}
