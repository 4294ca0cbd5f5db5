#include <gtest/gtest.h>

#include "content/ContentEntry.h"
#include "support/BrokenContent.h"

using nlohmann::json;

TEST(HazardsReader, BrokenHazardsAreNamedByFileAndField) {
    ExpectBrokenContent({
        {"no way to die",
         [](auto& f) {
             f.Edit("hazards.json", [](json& d) { d["deathBorders"] = json::array(); });
         },
         "hazards.json: field \"deathBorders\": expected at least one \"Death\" area, or no run "
         "could end"},
        {"a billion teleport pads",
         [](auto& f) {
             f.Edit("hazards.json", [](json& d) { d["teleportPads"]["numCopies"] = 1000000000; });
         },
         "hazards.json: field \"teleportPads.numCopies\": expected " +
             IntRange::Closed(0, 1000).Words()},
    });
}
