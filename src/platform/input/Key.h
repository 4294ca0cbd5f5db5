// Keyboard keys by name: letters, digits and the few others the game and its tools use.
#pragma once

#include <cstdint>
#include <string_view>

// clang-format off
enum class Key : uint8_t {
    None,
    A, B, C, D, E, F, G, H, I, J, K, L, M, N, O, P, Q, R, S, T, U, V, W, X, Y, Z,
    Alpha0, Alpha1, Alpha2, Alpha3, Alpha4, Alpha5, Alpha6, Alpha7, Alpha8, Alpha9,
    Escape, Space, Return, Backspace, Tab,
    LeftArrow, RightArrow, UpArrow, DownArrow,
    F1, F2, F3, F4, F5, F6, F7, F8, F9, F10, F11, F12,
    Count,
};
// clang-format on

/// The key of a name: "A" or "a", "0" (or "Alpha0"), "Escape", "Space", "Return", "F11",
/// "LeftArrow"... Key::None for an unknown name.
Key KeyFromName(std::string_view name);
/// The name KeyFromName takes ("A", "0", "F11"); "None" for Key::None.
std::string_view KeyName(Key key);
