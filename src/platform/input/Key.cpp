/*
 * Converts between keys and their names through one table indexed by the enum's value. The names
 * must therefore stand in the order of Key: a name left out would still compile, but shift those
 * after it.
 */
#include "platform/input/Key.h"

#include <array>
#include <cctype>

namespace {
// clang-format off
constexpr std::array<std::string_view, static_cast<size_t>(Key::Count)> kNames = {
    "None",
    "A", "B", "C", "D", "E", "F", "G", "H", "I", "J", "K", "L", "M", "N", "O", "P", "Q", "R",
    "S", "T", "U", "V", "W", "X", "Y", "Z",
    "0", "1", "2", "3", "4", "5", "6", "7", "8", "9",
    "Escape", "Space", "Return", "Backspace", "Tab",
    "LeftArrow", "RightArrow", "UpArrow", "DownArrow",
    "F1", "F2", "F3", "F4", "F5", "F6", "F7", "F8", "F9", "F10", "F11", "F12",
};
// clang-format on

bool SameIgnoringCase(std::string_view a, std::string_view b) {
    if (a.size() != b.size()) return false;
    // The casts matter, as std::tolower is undefined for negative char values.
    for (size_t i = 0; i < a.size(); ++i)
        if (std::tolower(static_cast<unsigned char>(a[i])) !=
            std::tolower(static_cast<unsigned char>(b[i])))
            return false;
    return true;
}
}  // namespace

Key KeyFromName(std::string_view name) {
    // "Alpha7" is cut to "7", the table's name for that digit.
    if (name.size() == 6 && SameIgnoringCase(name.substr(0, 5), "Alpha")) name.remove_prefix(5);
    // Skips "None", which ends in Key::None anyway.
    for (size_t i = 1; i < kNames.size(); ++i)
        if (SameIgnoringCase(name, kNames[i])) return static_cast<Key>(i);
    return Key::None;
}

std::string_view KeyName(Key key) {
    const auto i = static_cast<size_t>(key);
    // Values past the table, such as Key::Count, read as "None".
    return i < kNames.size() ? kNames[i] : kNames[0];
}
