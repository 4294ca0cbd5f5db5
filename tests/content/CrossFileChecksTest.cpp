/*
 * Makes values in one content file clash with values in another, and pins which file, entry and
 * field the message blames. The first test covers names that become saved keys, where colours,
 * shapes, upgrades and the game's own keys must not collide, and an upgrade whose levels go past a
 * limit set in the tunables. The second needs edits to two files at once to leave the orbs no
 * room.
 */
#include <gtest/gtest.h>

#include "support/BrokenContent.h"

using nlohmann::json;

TEST(CrossFileChecks, ClashesAcrossFilesAreNamedWhereTheyAreFixed) {
    ExpectBrokenContent({
        {"name of a fixed saved key",
         [](auto& f) {
             f.Edit("colours.json", [](json& d) {
                 // Find hands back the matching entry itself, so the assignment changes the
                 // document. The message then calls the colour by its new name, "Currency", not
                 // "Lime".
                 Find(d["ShopItems"], "ItemName", "Lime")["ItemName"] = "Currency";
             });
         },
         "colours.json: colour \"Currency\": field \"ItemName\": \"Currency\" is one of the "
         "game's own saved keys"},
        {"name of an upgrade's level price key",
         [](auto& f) {
             f.Edit("colours.json", [](json& d) {
                 // The clash is with a key made for a level price of upgrade "Speed", not with an
                 // upgrade's own name, so comparing names alone would miss it.
                 Find(d["ShopItems"], "ItemName", "Lime")["ItemName"] = "SpeedCost2";
             });
         },
         "colours.json: colour \"SpeedCost2\": field \"ItemName\": \"SpeedCost2\" is already a "
         "saved key of upgrade \"Speed\" (upgrades.json)"},
        {"shape named as a colour",
         [](auto& f) {
             f.Edit("challenges.json", [](json& d) {
                 // A challenge's UnlockName is also the name of a shape, which is why a shape's
                 // clash is reported in challenges.json.
                 Find(d["Challenge"], "ChallengeName", "Nova Burst")["UnlockName"] = "Gold";
             });
         },
         "challenges.json: challenge \"Nova Burst\": field \"UnlockName\": \"Gold\" is already a "
         "saved key of colour \"Gold\" (colours.json)"},
        {"slow motion levels past a time scale of 0",
         [](auto& f) {
             f.Edit("upgrades.json", [](json& d) {
                 // With a time scale of 0.05 and 0.05 taken off per level, one level lands on 0,
                 // which is allowed, while two would give 0.05 - 0.10 = -0.05.
                 Find(d["Upgrade"], "UpgradeName", "SlowMotion")["upgradeAmount"] = 2;
             });
         },
         "upgrades.json: upgrade \"SlowMotion\": field \"upgradeAmount\": expected at most 1: "
         "each level takes 0.05 off the slow-motion time scale of 0.05 (tunables.json), which "
         "must not go below 0"},
    });
}

TEST(CrossFileChecks, TheOrbsLayoutRegionMustNotLieUnderTheHazards) {
    ExpectBrokenContent({
        {"a region inside a black hole's pull",
         [](auto& f) {
             // The orbs' region is changed here and the third black hole is then moved to (0,
             // -49.5), so that its pull covers the region. That leaves 0% clear against the 7%
             // required, and the message blames the region, not the hole.
             f.Edit("tunables.json", [](json& d) {
                 d["orbSpawner"]["limits"] = json::array({-49.0, 0.5});
             });
             f.Edit("hazards.json", [](json& d) {
                 d["blackHoles"][2]["position"] = json::array({0.0, -49.5});
             });
         },
         "tunables.json: field \"orbSpawner.limits\": expected at least 7% of the orbs' layout "
         "region to lie clear of the black holes' pull and the triangles' sweep (hazards.json), "
         "so that every orb finds a place; 0% does"},
    });
}
