// A table of ways to break a copy of the shipped content, each with the one line Load must
// give for it.
#pragma once

#include <gtest/gtest.h>

#include <functional>
#include <nlohmann/json.hpp>
#include <stdexcept>
#include <string>
#include <vector>

#include "content/Content.h"
#include "support/ContentFixture.h"

struct BrokenCase {
    const char* what;
    std::function<void(const ContentFixture&)> breakIt;
    std::string expected;  // after "<dir>/"
};

/// The entry of `list` whose `field` is `name`.
inline nlohmann::json& Find(nlohmann::json& list, const std::string& field,
                            const std::string& name) {
    for (nlohmann::json& e : list)
        if (e.value(field, "") == name) return e;
    throw std::runtime_error("no entry " + name);
}

/// Breaks a fresh copy for each case and expects no content and exactly its message.
inline void ExpectBrokenContent(const std::vector<BrokenCase>& cases) {
    for (const BrokenCase& c : cases) {
        ContentFixture fixture;
        c.breakIt(fixture);
        const ContentResult loaded = Content::Load(fixture.dir());
        EXPECT_FALSE(loaded) << c.what;
        EXPECT_EQ(loaded.error(), fixture.dir() + "/" + c.expected) << c.what;
    }
}
