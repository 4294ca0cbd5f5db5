#include "platform/engine/WindowPresence.h"

void WindowPresence::Apply(WindowChange change) {
    switch (change) {
        case WindowChange::FocusLost:
            unfocused_ = true;
            break;
        case WindowChange::FocusGained:
            unfocused_ = false;
            break;
        case WindowChange::Minimised:
            minimised_ = true;
            break;
        // Brought back into view is back, focused or not: with no window manager nothing gives
        // the focus back to a window mapped again.
        case WindowChange::Restored:
            minimised_ = false;
            unfocused_ = false;
            break;
        case WindowChange::Hidden:
            hidden_ = true;
            break;
        case WindowChange::Shown:
            hidden_ = false;
            unfocused_ = false;
            break;
        case WindowChange::Background:
            background_ = true;
            break;
        case WindowChange::Foreground:
            background_ = false;
            unfocused_ = false;
            break;
    }
}
