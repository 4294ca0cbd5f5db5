/*
 * Breaks the gadget list in four ways and expects each to be reported by gadget name, or by the
 * list's field when a gadget is absent. Together the rows hold the list to exactly one entry for
 * each gadget that has an effect.
 */
#include <gtest/gtest.h>

#include "support/BrokenContent.h"

using nlohmann::json;

TEST(GadgetsReader, BrokenGadgetsAreNamedByFileEntryAndField) {
    ExpectBrokenContent({
        {"negative price",
         [](auto& f) {
             f.Edit("gadgets.json", [](json& d) {
                 // Looked up by name, so the row does not depend on the order of the list.
                 Find(d["MoreFunitems"], "ItemName", "Combo++")["StartingPirce"] = -5;
             });
         },
         "gadgets.json: gadget \"Combo++\": field \"StartingPirce\": expected a non-negative "
         "number"},
        {"a gadget the game has no effect for",
         [](auto& f) {
             f.Edit("gadgets.json", [](json& d) {
                 Find(d["MoreFunitems"], "ItemName", "Nebula???")["ItemName"] = "Laser???";
             });
         },
         "gadgets.json: gadget \"Laser???\": field \"ItemName\": expected one of "
         "\"Combo++\", \"More Orbs???\", \"Nebula???\", \"Teleportation???\", the gadgets "
         "that have an effect"},
        {"a gadget sold twice",
         [](auto& f) {
             f.Edit("gadgets.json", [](json& d) {
                 // Copied by value, because appending to the list may move its elements and leave
                 // a reference dangling.
                 const json again = Find(d["MoreFunitems"], "ItemName", "Combo++");
                 d["MoreFunitems"].push_back(again);
             });
         },
         "gadgets.json: gadget \"Combo++\": field \"ItemName\": another gadget is already "
         "named \"Combo++\""},
        {"a gadget left out",
         [](auto& f) {
             f.Edit("gadgets.json", [](json& d) {
                 json& list = d["MoreFunitems"];
                 for (auto it = list.begin(); it != list.end(); ++it)
                     if ((*it)["ItemName"] == "Teleportation???") {
                         // Erasing invalidates the iterator, so the loop must end at once.
                         list.erase(it);
                         break;
                     }
             });
         },
         "gadgets.json: field \"MoreFunitems\": has no gadget named \"Teleportation???\""},
    });
}
