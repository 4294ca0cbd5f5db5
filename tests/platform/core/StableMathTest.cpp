// The game's own sine, cosine, arc tangent and exponentials: close to the C library's, and the
// same bits in every build.
#include <gtest/gtest.h>

#include <cmath>
#include <cstdint>
#include <cstring>
#include <limits>

#include "platform/core/StableMath.h"

namespace {

uint32_t Bits(float f) {
    uint32_t u;
    std::memcpy(&u, &f, sizeof u);
    return u;
}

/// Floats between a and b (0 for the same value, both zeros or both not a number).
int64_t UlpsApart(float a, float b) {
    if (a == b || (std::isnan(a) && std::isnan(b))) return 0;
    const auto ordered = [](float f) {
        const uint32_t u = Bits(f);
        return (u & 0x80000000u) ? -static_cast<int64_t>(u & 0x7fffffffu) : static_cast<int64_t>(u);
    };
    const int64_t d = ordered(a) - ordered(b);
    return d < 0 ? -d : d;
}

/// A fixed spread of floats over [-range, range]: the same in every build.
struct Inputs {
    uint32_t state = 12345u;
    float Next(float range) {
        state = state * 1664525u + 1013904223u;
        return (static_cast<float>(state >> 8) / 16777216.0f * 2.0f - 1.0f) * range;
    }
};

}  // namespace

// The library's double functions rounded to float are the reference: within one float of them,
// over the angles and exponents a run meets.
TEST(StableMath, AgreesWithTheCLibraryWithinOneUlp) {
    Inputs in;
    int64_t worst[5] = {};
    for (int i = 0; i < 200000; ++i) {
        const float x = in.Next(100.0f), y = in.Next(100.0f), e = in.Next(80.0f);
        const double dx = static_cast<double>(x), dy = static_cast<double>(y),
                     de = static_cast<double>(e);
        const int64_t apart[5] = {
            UlpsApart(StableMath::Sin(x), static_cast<float>(std::sin(dx))),
            UlpsApart(StableMath::Cos(x), static_cast<float>(std::cos(dx))),
            UlpsApart(StableMath::Atan2(y, x), static_cast<float>(std::atan2(dy, dx))),
            UlpsApart(StableMath::Exp(e), static_cast<float>(std::exp(de))),
            UlpsApart(StableMath::Exp2(e), static_cast<float>(std::exp2(de))),
        };
        for (int k = 0; k < 5; ++k) worst[k] = std::max(worst[k], apart[k]);
    }
    const char* names[5] = {"Sin", "Cos", "Atan2", "Exp", "Exp2"};
    for (int k = 0; k < 5; ++k) EXPECT_LE(worst[k], 1) << names[k];
}

TEST(StableMath, EdgesAsTheCLibraryGivesThem) {
    const float inf = std::numeric_limits<float>::infinity();
    const float nan = std::numeric_limits<float>::quiet_NaN();
    const float pi = static_cast<float>(M_PI);
    struct Case {
        const char* what;
        float got, want;
    };
    const Case cases[] = {
        {"sin 0", StableMath::Sin(0.0f), 0.0f},
        {"cos 0", StableMath::Cos(0.0f), 1.0f},
        {"sin pi/2", StableMath::Sin(pi / 2.0f), 1.0f},
        {"cos pi", StableMath::Cos(pi), -1.0f},
        {"sin -pi/2", StableMath::Sin(-pi / 2.0f), -1.0f},
        {"atan2 of the origin", StableMath::Atan2(0.0f, 0.0f), 0.0f},
        {"atan2 straight up", StableMath::Atan2(1.0f, 0.0f), pi / 2.0f},
        {"atan2 straight left", StableMath::Atan2(0.0f, -1.0f), pi},
        {"atan2 left, below the axis", StableMath::Atan2(-0.0f, -1.0f), -pi},
        {"atan2 down", StableMath::Atan2(-3.0f, 0.0f), -pi / 2.0f},
        {"atan2 at infinity", StableMath::Atan2(inf, -inf), 3.0f * pi / 4.0f},
        {"atan2 of a finite over infinity", StableMath::Atan2(2.0f, inf), 0.0f},
        {"exp 0", StableMath::Exp(0.0f), 1.0f},
        {"exp2 of 10", StableMath::Exp2(10.0f), 1024.0f},
        {"exp2 of -3", StableMath::Exp2(-3.0f), 0.125f},
        {"exp far above", StableMath::Exp(1000.0f), inf},
        {"exp far below", StableMath::Exp(-1000.0f), 0.0f},
        {"exp of infinity", StableMath::Exp(inf), inf},
        {"exp of minus infinity", StableMath::Exp(-inf), 0.0f},
    };
    for (const Case& c : cases) EXPECT_LE(UlpsApart(c.got, c.want), 1) << c.what << ": " << c.got;
    EXPECT_EQ(Bits(StableMath::Sin(-0.0f)), Bits(-0.0f)) << "the sign of zero";
    EXPECT_TRUE(std::signbit(StableMath::Atan2(-0.0f, 1.0f)));
    for (float bad : {nan, inf, -inf}) {
        EXPECT_TRUE(std::isnan(StableMath::Sin(bad))) << bad;
        EXPECT_TRUE(std::isnan(StableMath::Cos(bad))) << bad;
    }
    EXPECT_TRUE(std::isnan(StableMath::Atan2(nan, 1.0f)));
    EXPECT_TRUE(std::isnan(StableMath::Exp(nan)));
    // Far out an angle keeps little meaning, but the answer stays a sine.
    for (float far : {1.0e7f, -3.0e20f, 1.0e38f}) {
        EXPECT_LE(std::fabs(StableMath::Sin(far)), 1.0f) << far;
        EXPECT_LE(std::fabs(StableMath::Cos(far)), 1.0f) << far;
    }
}

// The point of it all: this hash of the bits, taken natively, is what the browser build (under
// Node) must give too. A change to the functions changes it on both: recompute it then, and
// record the determinism fixtures again (scripts/replay-fixture.sh).
TEST(StableMath, GivesTheSameBitsInEveryBuild) {
    Inputs in;
    uint64_t hash = 0xcbf29ce484222325ULL;
    const auto mix = [&hash](float f) {
        const uint32_t u = Bits(f);
        for (int i = 0; i < 4; ++i) {
            hash ^= (u >> (8 * i)) & 0xffu;
            hash *= 0x100000001b3ULL;
        }
    };
    for (int i = 0; i < 100000; ++i) {
        const float x = in.Next(40.0f), y = in.Next(40.0f);
        mix(StableMath::Sin(x));
        mix(StableMath::Cos(x));
        mix(StableMath::Atan2(y, x));
        mix(StableMath::Exp(y));
        mix(StableMath::Exp2(x));
    }
    EXPECT_EQ(hash, 0x5d6d4ecaa4719138ULL) << std::hex << "measured 0x" << hash;
}
