#include <gtest/gtest.h>

#include "support/BrokenContent.h"

using nlohmann::json;

TEST(TunablesReader, BrokenTunablesAreNamedByFileAndField) {
    ExpectBrokenContent({
        {"burst bounds crossed",
         [](auto& f) { f.Edit("tunables.json", [](json& d) { d["burst"]["AddingAmount"] = 10; }); },
         "tunables.json: field \"burst.AddingAmount\": expected an integer above "
         "burst.startAmount (10)"},
    });
}
