/*
 * Reads the challenge ladder and checks each prize against the shapes already in the content.
 * Entries are checked and appended one at a time, so a repeated name is caught at the later entry.
 * Once the ladder is complete, its challenges are copied behind the shapes already listed.
 */
#include "content/ChallengesReader.h"

#include <fmt/format.h>

#include "common/SaveKeys.h"
#include "content/Content.h"
#include "content/ContentEntry.h"
#include "content/ReaderHelpers.h"

void ChallengesReader::Read(ContentFile& f, Content& c) {
    ContentEntry top(f, &f.root(), {});
    // With no shapes read yet this is 0 and even itemweight 0 would be refused, hence the order of
    // the readers.
    const auto shapeCount = static_cast<int>(c.playerSprite.size());
    for (ContentEntry& e : top.Entries("Challenge", "challenge", "ChallengeName")) {
        Challenge ch;
        ch.ChallengeName = e.Name("ChallengeName");
        ch.Value = e.Int("Value", IntRange::Positive());
        ch.itemweight = e.Int("itemweight", IntRange::NonNegative());
        if (!e.failed() && ch.itemweight >= shapeCount)
            e.Fail("itemweight",
                   fmt::format("expected an index into playerSprite of shapes.json, 0 to {}",
                               shapeCount - 1));
        ch.UnlockName = e.Name("UnlockName");
        // The default shape is not part of the ladder, so its name needs a test of its own beside
        // the search for repeats.
        if (!e.failed() && (ch.UnlockName == SaveKeys::DefaultShape ||
                            ReaderHelpers::Repeats(c.challenges, ch.UnlockName,
                                                   [](auto& x) { return x.UnlockName; })))
            e.Fail("UnlockName",
                   fmt::format("another shape is already named \"{}\"", ch.UnlockName));
        ch.UnlockItem = e.Shape("UnlockItem");
        // The failed() test also guards the index: an itemweight outside playerSprite has already
        // failed above.
        if (!e.failed() && !(ch.UnlockItem == c.playerSprite[static_cast<size_t>(ch.itemweight)]))
            e.Fail("UnlockItem",
                   fmt::format("\"{}\" is not the shape the ball takes, playerSprite[{}] \"{}\" "
                               "of shapes.json",
                               ReaderHelpers::ShapeName(ch.UnlockItem), ch.itemweight,
                               ReaderHelpers::ShapeName(
                                   c.playerSprite[static_cast<size_t>(ch.itemweight)])));
        e.Done();
        c.challenges.push_back(std::move(ch));
    }
    top.Done();
    for (const Challenge& ch : c.challenges) c.shapes.push_back(ch);
}
