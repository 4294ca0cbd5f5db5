/*
 * Reads the shop's colours, the orb colours and the field palette from one top object. Each nested
 * entry is closed with its own Done after its last read, and the top object is closed at the very
 * end. After a failure the code runs on with fallback values, so the loops and checks must cope
 * with short or empty lists.
 */
#include "content/ColoursReader.h"

#include <fmt/format.h>

#include "common/SaveKeys.h"
#include "content/Content.h"
#include "content/ContentEntry.h"
#include "content/ReaderHelpers.h"

void ColoursReader::Read(ContentFile& f, Content& c) {
    ContentEntry top(f, &f.root(), {});
    for (ContentEntry& e : top.Entries("ShopItems", "colour", "ItemName")) {
        ShopItems item;
        item.ItemName = e.Name("ItemName");
        if (!e.failed() &&
            ReaderHelpers::Repeats(c.colours, item.ItemName, [](auto& s) { return s.ItemName; }))
            e.Fail("ItemName",
                   fmt::format("another colour is already named \"{}\"", item.ItemName));
        item.cost = e.Real("cost", RealRange::NonNegative());
        item.SpriteColour = e.Colour("SpriteColour");
        e.Done();
        c.colours.push_back(std::move(item));
    }
    // Checked only when the items were read without a problem, since a failure can leave the list
    // empty and "Blue" would then be reported missing for the wrong reason.
    if (!f.failed() && !ReaderHelpers::Repeats(c.colours, std::string(SaveKeys::DefaultColour),
                                               [](auto& s) { return s.ItemName; }))
        top.Fail("ShopItems", "has no colour named \"Blue\", the colour every player owns");

    std::vector<ContentEntry> orbs = top.Objects("orbColours");
    if (!f.failed() && orbs.size() != c.orbColours.size())
        top.Fail("orbColours", "expected 5 colours, one for each kind of orb");
    // Bounded by both sizes: a list of 7 has failed just above, yet the loop still runs and must
    // stop after entry 4.
    for (size_t i = 0; i < orbs.size() && i < c.orbColours.size(); ++i) {
        c.orbColours[i].sprite = orbs[i].Colour("sprite");
        // The effect colour may be left out, and the entry then keeps the value it was constructed
        // with.
        if (orbs[i].Has("effect")) c.orbColours[i].effect = orbs[i].Colour("effect");
        orbs[i].Done();
    }

    ContentEntry p = top.Object("palette");
    FieldPalette& palette = c.palette;
    palette.background = p.Colour("background");
    palette.ball = p.Colour("ball");
    palette.aimLine = p.Colour("aimLine");
    palette.deathBorder = p.Colour("deathBorder");
    palette.blackHole = p.Colour("blackHole");
    palette.blackHoleCore = p.Colour("blackHoleCore");
    palette.missile = p.Colour("missile");
    palette.missileLauncher = p.Colour("missileLauncher");
    palette.triangle = p.Colour("triangle");
    palette.teleportPad = p.Colour("teleportPad");
    palette.nebulaLauncher = p.Colour("nebulaLauncher");
    palette.xpHitBox = p.Colour("xpHitBox");
    p.Done();
    top.Done();
}
