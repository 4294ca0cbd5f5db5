/*
 * Fills the content's gadget list and holds it to a fixed set of names in two passes. While
 * entries are read, each name is checked against the set and against the gadgets before it;
 * afterwards each name of the set is looked up in the finished list.
 */
#include "content/GadgetsReader.h"

#include <fmt/format.h>

#include "content/Content.h"
#include "content/ContentEntry.h"
#include "content/ReaderHelpers.h"

namespace {

// Only these gadgets do anything; any other name would sell the player nothing.
constexpr std::string_view kEffects[] = {"Combo++", "More Orbs???", "Nebula???",
                                         "Teleportation???"};

}  // namespace

void GadgetsReader::Read(ContentFile& f, Content& c) {
    ContentEntry top(f, &f.root(), {});
    for (ContentEntry& e : top.Entries("MoreFunitems", "gadget", "ItemName")) {
        MoreFunitems g;
        g.ItemName = e.Name("ItemName");
        if (!e.failed() && !ReaderHelpers::IsOneOf(g.ItemName, kEffects))
            e.Fail("ItemName", "expected one of " + ReaderHelpers::Quoted(kEffects) +
                                   ", the gadgets that have an effect");
        // Only entries already pushed are compared, so of two equal names the later one is
        // reported.
        if (!e.failed() &&
            ReaderHelpers::Repeats(c.gadgets, g.ItemName, [](auto& x) { return x.ItemName; }))
            e.Fail("ItemName", fmt::format("another gadget is already named \"{}\"", g.ItemName));
        g.StartingPirce = e.Real("StartingPirce", RealRange::NonNegative());
        g.icon = e.Shape("icon");
        g.Info = e.Text("Info");
        e.Done();
        c.gadgets.push_back(std::move(g));
    }
    // The loop above rules out extra names but cannot see a missing one. This waits for a file
    // without a failure, since a misspelt entry would otherwise look like a missing gadget too.
    for (std::string_view name : kEffects)
        if (!f.failed() && !ReaderHelpers::Repeats(c.gadgets, std::string(name),
                                                   [](auto& x) { return x.ItemName; }))
            top.Fail("MoreFunitems", fmt::format("has no gadget named \"{}\"", name));
    top.Done();
}
