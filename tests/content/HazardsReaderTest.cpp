#include <gtest/gtest.h>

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
    });
}
