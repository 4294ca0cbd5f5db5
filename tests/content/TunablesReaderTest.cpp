/*
 * Pushes one tunable at a time outside what the game can run with and pins the message, which
 * gives the field's path and the values allowed. Most rows test a plain range, but a limit can
 * also come from another field or from the value a number has once it is stored as a float.
 */
#include <gtest/gtest.h>

#include "content/ContentEntry.h"
#include "support/BrokenContent.h"

using nlohmann::json;

TEST(TunablesReader, BrokenTunablesAreNamedByFileAndField) {
    // In the first row AddingAmount equals startAmount, and the bound is strict, so with a start
    // of 10 the least accepted is 11. In the speed row 1e-300 is far below the smallest positive
    // float, about 1.4e-45, so a check on the double alone would let it through.
    ExpectBrokenContent({
        {"burst bounds crossed",
         [](auto& f) { f.Edit("tunables.json", [](json& d) { d["burst"]["AddingAmount"] = 10; }); },
         "tunables.json: field \"burst.AddingAmount\": expected an integer above "
         "burst.startAmount (10)"},
        // The clock refuses steps under 0.1 ms, so content must not accept one silently.
        {"physics step the clock would refuse",
         [](auto& f) {
             // This is 0.05 ms, half the smallest step allowed.
             f.Edit("tunables.json", [](json& d) { d["time"]["fixedDeltaTime"] = 0.00005; });
         },
         "tunables.json: field \"time.fixedDeltaTime\": expected a number from 0.0001 to 0.1"},
        // Positive as a double, but 0 as the float the ball would fly at.
        {"speed that narrows to zero",
         [](auto& f) { f.Edit("tunables.json", [](json& d) { d["ball"]["speed"] = 1e-300; }); },
         "tunables.json: field \"ball.speed\": expected " +
             RealRange::AboveUpTo(0.0, 1000.0).Words()},
        {"more orbs than a field takes",
         [](auto& f) {
             f.Edit("tunables.json", [](json& d) { d["orbSpawner"]["numCopies"] = 1000000; });
         },
         "tunables.json: field \"orbSpawner.numCopies\": expected " +
             IntRange::Closed(0, 1000).Words()},
        {"a view that leads backwards",
         [](auto& f) {
             f.Edit("tunables.json", [](json& d) {
                 // The braces become the JSON array [0.5, -1.0]. Only the second number is out of
                 // range, but the message describes the pair.
                 d["camera"]["lookAhead"]["limit"] = {0.5, -1.0};
             });
         },
         "tunables.json: field \"camera.lookAhead.limit\": expected [x, y], each from 0 to "
         "1000"},
        {"a burst of a billion",
         [](auto& f) {
             // This is well above startAmount, so only the range of 1 to 500 refuses it; the 10 in
             // the first row is inside that range and fails only against startAmount.
             f.Edit("tunables.json", [](json& d) { d["burst"]["AddingAmount"] = 1000000000; });
         },
         "tunables.json: field \"burst.AddingAmount\": expected " +
             IntRange::Closed(1, 500).Words()},
    });
}
