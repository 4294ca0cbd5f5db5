/*
 * Damages hazard settings one at a time and expects the error to name the entry and field at
 * fault. The first test covers limits within hazards.json: sizes, speeds, counts, placement,
 * overlaps and level bands. The second covers the distance between hazards and the ball's start,
 * which is set in tunables.json, so edits to either file can cause the refusal.
 */
#include <gtest/gtest.h>

#include "content/ContentEntry.h"
#include "support/BrokenContent.h"

using nlohmann::json;

// The level band rows show that hazard counts may not fall from one band to the next, nor exceed
// the number placed. Band #3 must have 2 or 3 black holes, so 1 is refused as too few, and 3 or 4
// triangles, so 9 is refused as too many. The first band's range of "1 to 1" means that it must
// start at level 1.
TEST(HazardsReader, BrokenHazardsAreNamedByFileAndField) {
    // Turns a change to the parsed hazards into the fixture function that a row needs. The change
    // is captured by value so that it outlives this call.
    auto edit = [](std::function<void(json&)> fn) {
        return [fn](const ContentFixture& f) { f.Edit("hazards.json", fn); };
    };
    // Entries are indexed from 0 in the edits but numbered from 1 in the messages, so
    // blackHoles[1] is reported as black hole #2.
    ExpectBrokenContent({
        {"no way to die", edit([](json& d) { d["deathBorders"] = json::array(); }),
         "hazards.json: field \"deathBorders\": expected at least one \"Death\" area, or no run "
         "could end"},
        {"a billion teleport pads",
         [](auto& f) {
             // A billion still fits a 32-bit int, so it is the range that refuses it. The expected
             // wording is built from IntRange and follows any change to how ranges are phrased.
             f.Edit("hazards.json", [](json& d) { d["teleportPads"]["numCopies"] = 1000000000; });
         },
         "hazards.json: field \"teleportPads.numCopies\": expected " +
             IntRange::Closed(0, 1000).Words()},
        {"negative pull radius", edit([](json& d) { d["blackHoles"][1]["FastRadius"] = -1.6; }),
         "hazards.json: black hole #2: field \"FastRadius\": expected a number from 0.01 to 100"},
        {"a triangle too small to touch", edit([](json& d) { d["triangles"][0]["size"] = 1e-30; }),
         "hazards.json: triangle #1: field \"size\": expected a number from 0.01 to 100"},
        {"a launcher out in space", edit([](json& d) {
             // Only x is out of bounds here, as -30 lies between -61 and 12.5.
             d["missileLaunchers"][1]["position"] = json::array({1e9, -30.0});
         }),
         "hazards.json: missile launcher #2: field \"position\": expected a point inside the "
         "field's death borders, x from -3.7 to 3.7 and y from -61 to 12.5"},
        {"a black hole past the far border", edit([](json& d) {
             // The reverse case: x is fine and y falls below -61.
             d["blackHoles"][2]["position"] = json::array({0.0, -70.0});
         }),
         "hazards.json: black hole #3: field \"position\": expected a point inside the field's "
         "death borders, x from -3.7 to 3.7 and y from -61 to 12.5"},
        {"a border that covers everything", edit([](json& d) {
             // The height of 1 is allowed; the width is far over 2000.
             d["deathBorders"][2]["size"] = json::array({1e30, 1.0});
         }),
         "hazards.json: death area #3: field \"size\": expected a width and a height from 0.01 "
         "to 2000"},
        {"a border far out", edit([](json& d) {
             // Death areas are held to a fixed span of -1000 to 1000, not to the field's borders
             // as launchers and black holes are.
             d["deathBorders"][0]["position"] = json::array({-1e9, 0.0});
         }),
         "hazards.json: death area #1: field \"position\": expected x and y from -1000 to 1000"},
        {"negative missile speed", edit([](json& d) { d["missile"]["speed"] = -4; }),
         "hazards.json: field \"missile.speed\": expected a number above 0 and at most 1000"},
        {"missile count not whole",
         edit([](json& d) { d["missileLaunchers"][0]["MissleCounter"] = 2.5; }),
         "hazards.json: missile launcher #1: field \"MissleCounter\": expected an integer from 0 "
         "to 1000"},
        // JSON has no infinity: what a tool writes for one is a string, or a number the
        // parser refuses as too big.
        {"spin rate not finite",
         edit([](json& d) { d["triangles"][2]["ZRotateSpeed"] = "Infinity"; }),
         "hazards.json: triangle #3: field \"ZRotateSpeed\": expected a number from -90 to 90"},
        {"two hazards on each other",
         edit([](json& d) { d["triangles"][1]["position"] = d["blackHoles"][0]["position"]; }),
         "hazards.json: triangle #2: field \"position\": overlaps black hole #1: hazards may not "
         "stand on each other"},
        {"first band not at level 1", edit([](json& d) { d["levelBands"][0]["fromLevel"] = 2; }),
         "hazards.json: level band #1: field \"fromLevel\": expected an integer from 1 to 1"},
        {"a band that takes a hazard away",
         edit([](json& d) { d["levelBands"][2]["blackHoles"] = 1; }),
         "hazards.json: level band #3: field \"blackHoles\": expected an integer from 2 to 3"},
        {"a band with more hazards than are placed",
         edit([](json& d) { d["levelBands"][2]["triangles"] = 9; }),
         "hazards.json: level band #3: field \"triangles\": expected an integer from 3 to 4"},
    });
}

// A hazard must stay 1 clear of the ball's start, measured from the edge of its reach and not from
// its centre.
TEST(HazardsReader, NoHazardReachesTheBallsStart) {
    ExpectBrokenContent({
        {"launcher that would fire at once",
         [](const ContentFixture& f) {
             f.Edit("hazards.json", [](json& d) {
                 // The launcher is 3.5 from the start at (0, 0), so any reach beyond 2.5 breaks
                 // the rule of 1 clear.
                 d["missileLaunchers"][0]["position"] = json::array({0.0, -3.5});
             });
         },
         "hazards.json: missile launcher #1: field \"position\": expected its reach to keep 1 "
         "clear of the ball's start (0, 0) in tunables.json"},
        {"ball started inside a pull",
         [](const ContentFixture& f) {
             // Here the ball moves and the hazards stay put, yet the error is still reported
             // against hazards.json. The new start lies inside the death borders, so the separate
             // check on the ball's position does not answer first.
             f.Edit("tunables.json", [](json& d) {
                 d["ball"]["position"] = json::array({1.1, -17.0});
             });
         },
         "hazards.json: black hole #1: field \"position\": expected its reach to keep 1 clear "
         "of the ball's start (1.1, -17) in tunables.json"},
    });
}
