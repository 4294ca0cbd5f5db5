#include <gtest/gtest.h>

#include "support/BrokenContent.h"

using nlohmann::json;

TEST(TunablesReader, BrokenTunablesAreNamedByFileAndField) {
    ExpectBrokenContent({
        {"burst bounds crossed",
         [](auto& f) { f.Edit("tunables.json", [](json& d) { d["burst"]["AddingAmount"] = 10; }); },
         "tunables.json: field \"burst.AddingAmount\": expected an integer above "
         "burst.startAmount (10)"},
        // The clock refuses steps under 0.1 ms, so content must not accept one silently.
        {"physics step the clock would refuse",
         [](auto& f) {
             f.Edit("tunables.json", [](json& d) { d["time"]["fixedDeltaTime"] = 0.00005; });
         },
         "tunables.json: field \"time.fixedDeltaTime\": expected a number from 0.0001 to 0.1"},
    });
}
