/*
 * Reads the upgrade list and makes sure it matches the known effects one to one. Inside the loop
 * each name must be known and new; after it, each known name must have turned up. Upgrades are
 * appended to `content` without clearing it first, so reading twice into the same object would
 * report repeated names.
 */
#include "content/UpgradesReader.h"

#include <fmt/format.h>

#include "common/SaveKeys.h"
#include "content/Content.h"
#include "content/ContentEntry.h"
#include "content/ReaderHelpers.h"

namespace {

// Only these upgrades do anything; any other name would sell the player nothing.
constexpr std::string_view kEffects[] = {SaveKeys::DoubleMoney, SaveKeys::DragAmount,
                                         SaveKeys::MutiplyXpAmount, SaveKeys::Speed,
                                         SaveKeys::SlowMotion};

}  // namespace

void UpgradesReader::Read(ContentFile& f, Content& c) {
    ContentEntry top(f, &f.root(), {});
    for (ContentEntry& e : top.Entries("Upgrade", "upgrade", "UpgradeName")) {
        Upgrade u;
        u.UpgradeName = e.Name("UpgradeName");
        if (!e.failed() && !ReaderHelpers::IsOneOf(u.UpgradeName, kEffects))
            e.Fail("UpgradeName", "expected one of " + ReaderHelpers::Quoted(kEffects) +
                                      ", the upgrades that have an effect");
        // Looks only at the upgrades stored so far. The current one is pushed at the end of the
        // loop body, otherwise it would find itself and count as a repeat.
        if (!e.failed() && ReaderHelpers::Repeats(c.upgrades, u.UpgradeName,
                                                  [](auto& x) { return x.UpgradeName; }))
            e.Fail("UpgradeName",
                   fmt::format("another upgrade is already named \"{}\"", u.UpgradeName));
        u.upgradeAmount = e.Int("upgradeAmount", IntRange::Positive());
        u.StartingPirce = e.Real("StartingPirce", RealRange::NonNegative());
        u.icon = e.Shape("icon");
        u.Info = e.Text("Info");
        e.Done();
        c.upgrades.push_back(std::move(u));
    }
    // Asks the file rather than an entry, so a problem in the list above, or the first missing
    // name, silences the remaining names.
    for (std::string_view name : kEffects)
        if (!f.failed() && !ReaderHelpers::Repeats(c.upgrades, std::string(name),
                                                   [](auto& x) { return x.UpgradeName; }))
            top.Fail("Upgrade", fmt::format("has no upgrade named \"{}\"", name));
    top.Done();
}
