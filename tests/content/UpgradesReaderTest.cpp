/*
 * Breaks the "Speed" upgrade in three ways, by removing a field, setting it to zero and renaming
 * the entry, and pins the message for each.
 */
#include <gtest/gtest.h>

#include "support/BrokenContent.h"

using nlohmann::json;

TEST(UpgradesReader, BrokenUpgradesAreNamedByFileEntryAndField) {
    ExpectBrokenContent({
        {"missing field",
         [](auto& f) {
             f.Edit("upgrades.json", [](json& d) {
                 // Removes the key altogether, which is reported as missing and not as a bad
                 // value.
                 Find(d["Upgrade"], "UpgradeName", "Speed").erase("upgradeAmount");
             });
         },
         "upgrades.json: upgrade \"Speed\": field \"upgradeAmount\": missing"},
        {"integer out of range",
         [](auto& f) {
             f.Edit("upgrades.json", [](json& d) {
                 // Zero is the nearest value that must be refused, since 1 is the smallest
                 // positive integer.
                 Find(d["Upgrade"], "UpgradeName", "Speed")["upgradeAmount"] = 0;
             });
         },
         "upgrades.json: upgrade \"Speed\": field \"upgradeAmount\": expected a positive integer"},
        {"upgrade without an effect",
         [](auto& f) {
             f.Edit("upgrades.json", [](json& d) {
                 // Upgrade names are checked against the fixed list of those with an effect, so a
                 // misspelt one is refused at load. The message identifies the entry by the name
                 // it now has, "Sped".
                 Find(d["Upgrade"], "UpgradeName", "Speed")["UpgradeName"] = "Sped";
             });
         },
         "upgrades.json: upgrade \"Sped\": field \"UpgradeName\": expected one of "
         "\"DoubleMoney\", \"Drag Amount\", \"Mutiply Xp Amount\", \"Speed\", \"SlowMotion\", "
         "the upgrades that have an effect"},
    });
}
