/*
 * Sets one gadget's price to -5 and expects the load to fail with a message naming the file, the
 * gadget and the field; a price of 0 would meet the non-negative rule.
 */
#include <gtest/gtest.h>

#include "support/BrokenContent.h"

using nlohmann::json;

TEST(GadgetsReader, BrokenGadgetsAreNamedByFileEntryAndField) {
    ExpectBrokenContent({
        {"negative price",
         [](auto& f) {
             f.Edit("gadgets.json", [](json& d) {
                 Find(d["MoreFunitems"], "ItemName", "Combo++")["StartingPirce"] = -5;
             });
         },
         "gadgets.json: gadget \"Combo++\": field \"StartingPirce\": expected a non-negative "
         "number"},
    });
}
