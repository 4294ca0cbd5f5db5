// Small arithmetic rules the game shares between subsystems, kept in one place so every caller
// rounds and normalises the same way.
#pragma once

#include <cmath>
#include <cstdint>
#include <glm/glm.hpp>
#include <limits>

struct GameMath {
    /// x brought to whole hundredths, ties to the even hundredth, in single precision
    /// (0.125 gives 0.12, 0.375 gives 0.38).
    static float RoundToHundredths(float x) {
        // nearbyint rounds in the current mode, which is round-to-nearest-even unless changed.
        return std::nearbyint(x * 100.0f) / 100.0f;
    }

    /// a + b, held at the int range instead of overflowing: a count read from a damaged save
    /// (INT_MAX deaths) must not wrap round.
    static int SaturatingAdd(int a, int b) {
        const int64_t sum = static_cast<int64_t>(a) + b;
        if (sum > std::numeric_limits<int>::max()) return std::numeric_limits<int>::max();
        if (sum < std::numeric_limits<int>::min()) return std::numeric_limits<int>::min();
        return static_cast<int>(sum);
    }

    /// The 2D part of (to - from), normalised; 1e-5 or shorter gives the zero vector.
    static glm::vec2 DirectionToward(glm::vec3 from, glm::vec3 to) {
        glm::vec2 d{to.x - from.x, to.y - from.y};
        float len = glm::length(d);
        return len > 1e-5f ? d / len : glm::vec2(0.0f);
    }
};
