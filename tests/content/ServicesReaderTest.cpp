/*
 * Checks how services.json becomes ServiceSettings. Keys that are left out must fall back to the
 * defaults of a freshly built ServiceSettings, while wrong values must be refused with a message
 * naming the field. A clash between placements is the exception: it involves several fields, so
 * its message names none.
 */
#include <gtest/gtest.h>

#include "support/BrokenContent.h"
#include "support/ContentFixture.h"

using nlohmann::json;

TEST(ServicesReader, LeftOutKeysTakeTheirDefaults) {
    ContentFixture fixture;
    // Replaces the whole file with two keys, so that the others are truly absent. The delay of 0
    // is the lowest value allowed, and it must be kept as given, not treated as left out.
    fixture.Write("services.json", R"({"gameID": "7654321", "adReadyDelay": 0})");
    const ContentResult loaded = Content::Load(fixture.dir());
    ASSERT_TRUE(loaded) << loaded.error();
    const ServiceSettings& s = loaded.value()->services;
    // Expected values come from the struct itself, so changing a default there needs no change
    // here.
    const ServiceSettings defaults;
    EXPECT_EQ(s.gameID, "7654321");
    EXPECT_EQ(s.adReadyDelay, 0.0f);
    EXPECT_EQ(s.testMode, defaults.testMode);
    EXPECT_EQ(s.rewardedVideoPlacementid, defaults.rewardedVideoPlacementid);
    EXPECT_EQ(s.leaderboard_highest_level, defaults.leaderboard_highest_level);
    EXPECT_EQ(s.adShowSeconds, defaults.adShowSeconds);
}

TEST(ServicesReader, BadIdentifiersAndTimingsAreNamedByField) {
    const auto set = [](const char* key, json value) {
        // Assigning through d[key] replaces an existing key or adds a new one, which is how the
        // last row plants its stray "gameId". Key and value are captured by copy because the row
        // runs after set has returned.
        return [key, value](auto& f) { f.Edit("services.json", [&](json& d) { d[key] = value; }); };
    };
    // "12345ab" has the right length, so it is the digit check that refuses it, while "12345"
    // fails on length. Keys are matched by exact case: "gameId" is unknown although "gameID" is a
    // field.
    ExpectBrokenContent({
        {"short game id", set("gameID", "12345"),
         "services.json: field \"gameID\": expected seven decimal digits"},
        {"game id with letters", set("gameID", "12345ab"),
         "services.json: field \"gameID\": expected seven decimal digits"},
        {"leaderboard id of the wrong length", set("leaderboard_highest_level", "CgkI"),
         "services.json: field \"leaderboard_highest_level\": expected 18 characters, got 4"},
        {"placement with a space", set("BannerBeforeGame", "my banner"),
         "services.json: field \"BannerBeforeGame\": expected only letters, digits, '-' and '_'"},
        {"two placements alike", set("BannerBeforeGame", "video"),
         "services.json: the three placements need three different identifiers"},
        {"negative delay", set("adReadyDelay", -1),
         "services.json: field \"adReadyDelay\": expected a number from 0 to 600"},
        {"server without a scheme", set("server", "orbfling.example:8080"),
         "services.json: field \"server\": expected an address starting \"http://\" or "
         "\"https://\""},
        {"server with a path", set("server", "http://127.0.0.1:8080/v1?x"),
         "services.json: field \"server\": expected only a host and a port after the scheme, "
         "got '/'"},
        {"server with no host", set("server", "https://"),
         "services.json: field \"server\": expected a host after the scheme"},
        {"server as a number", set("server", 8080),
         "services.json: field \"server\": expected a string"},
        {"test mode as text", set("testMode", "yes"),
         "services.json: field \"testMode\": expected true or false"},
        {"a stray key", set("gameId", "1234567"),
         "services.json: field \"gameId\": unknown field (the fields here are gameID, testMode, "
         "regularPlacementid, rewardedVideoPlacementid, BannerBeforeGame, "
         "leaderboard_highest_level, adReadyDelay, adShowSeconds)"},
    });
}
