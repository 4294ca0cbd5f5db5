// Checks that more than one content reader makes: a name among a fixed few, a name repeated in
// a list, a spawner's limits and a rectangle's size.
#pragma once

#include <fmt/format.h>

#include <algorithm>
#include <glm/vec2.hpp>
#include <iterator>
#include <string>
#include <string_view>
#include <vector>

#include "platform/render/Sprite.h"

class ContentEntry;

class ReaderHelpers {
  public:
    ReaderHelpers() = delete;

    template <size_t N>
    static bool IsOneOf(std::string_view name, const std::string_view (&names)[N]) {
        return std::find(std::begin(names), std::end(names), name) != std::end(names);
    }

    /// `"a", "b", "c"`: how messages list the names a field may take.
    template <size_t N>
    static std::string Quoted(const std::string_view (&names)[N]) {
        std::string out;
        for (size_t i = 0; i < N; ++i) out += fmt::format("{}\"{}\"", i == 0 ? "" : ", ", names[i]);
        return out;
    }

    /// A repeated name within one list: the first entry keeps it.
    template <class T, class Name>
    static bool Repeats(const std::vector<T>& earlier, const std::string& name, Name nameOf) {
        return std::any_of(earlier.begin(), earlier.end(),
                           [&](const T& item) { return nameOf(item) == name; });
    }

    /// The content name of a generated shape ("Circle"), or "?".
    static std::string_view ShapeName(Sprite s);

    /// A spawner's limits: x is the top of its region (whose bottom is fixed at -50), y the
    /// half-width.
    static glm::vec2 Limits(ContentEntry& e, std::string_view key);
    /// [width, height], both positive.
    static glm::vec2 Size(ContentEntry& e, std::string_view key);
};
