/*
 * Breaks one colour entry at a time and expects the loader to name the file, the entry and the
 * field at fault. The expected texts are complete messages, so they change together with the
 * loader's wording.
 */
#include <gtest/gtest.h>

#include "support/BrokenContent.h"

using nlohmann::json;

TEST(ColoursReader, BrokenColoursAreNamedByFileEntryAndField) {
    ExpectBrokenContent({
        {"wrong type",
         [](auto& f) {
             f.Edit("colours.json",
                    [](json& d) { Find(d["ShopItems"], "ItemName", "Crimson")["cost"] = "cheap"; });
         },
         "colours.json: colour \"Crimson\": field \"cost\": expected a non-negative number"},
        {"bad colour",
         [](auto& f) {
             f.Edit("colours.json", [](json& d) {
                 Find(d["ShopItems"], "ItemName", "Lime")["SpriteColour"] = "green";
             });
         },
         "colours.json: colour \"Lime\": field \"SpriteColour\": expected a colour \"#RRGGBB\" or "
         "\"#RRGGBBAA\""},
        {"unknown field",
         [](auto& f) {
             f.Edit("colours.json", [](json& d) {
                 // The entry keeps its valid SpriteColour, so the extra key is the only fault.
                 Find(d["ShopItems"], "ItemName", "Crimson")["colour"] = "#FFFFFF";
             });
         },
         "colours.json: colour \"Crimson\": field \"colour\": unknown field (the fields here are "
         "ItemName, cost, SpriteColour)"},
        {"name repeated within a list",
         [](auto& f) {
             f.Edit("colours.json", [](json& d) {
                 // The entry is looked up by its old name before the assignment renames it, and
                 // the message then uses the new, repeated name.
                 Find(d["ShopItems"], "ItemName", "Crimson")["ItemName"] = "Blue";
             });
         },
         "colours.json: colour \"Blue\": field \"ItemName\": another colour is already named "
         "\"Blue\""},
    });
}
