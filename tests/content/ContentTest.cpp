/*
 * Loads game content through Content::Load and checks both outcomes: the shipped content must load
 * with its tables in agreement, and damaged content must be refused with one exact message. The
 * refusal tests hand ExpectBrokenContent rows made of a label, a change to a content fixture and
 * the full expected error text. That text is part of what is tested, so rewording a message or
 * altering a limit in the loader means changing the matching row here.
 */
#include <gtest/gtest.h>

#include "content/Content.h"
#include "support/BrokenContent.h"

using nlohmann::json;

TEST(Content, ShippedContentLoadsWithEveryRecordTheGameNames) {
    const ContentResult loaded = Content::Load();
    // Stops the test on failure, because the next line dereferences the loaded value.
    ASSERT_TRUE(loaded) << loaded.error();
    const Content& c = *loaded.value();
    EXPECT_EQ(c.upgrades.size(), 5u);
    EXPECT_EQ(c.gadgets.size(), 4u);
    for (const char* name : {"Jump", "Destroy", "Menu", "GameTrack1", "GameTrack2", "GameTrack3",
                             "MissleLaunch", "BlackholePull"})
        EXPECT_NE(c.FindSound(name), nullptr) << name;
    // The shape menu lists the default shape first, then every challenge's prize in order.
    ASSERT_EQ(c.shapes.size(), c.challenges.size() + 1);
    EXPECT_EQ(c.shapes[0].UnlockName, "Circle");
    // The size check above keeps shapes[i + 1] in range: challenge 0 pairs with shape 1, since
    // shape 0 is the default one.
    for (size_t i = 0; i < c.challenges.size(); ++i) {
        EXPECT_EQ(c.shapes[i + 1].UnlockName, c.challenges[i].UnlockName);
        // A challenge's itemweight serves as an index into playerSprite, so reordering that list
        // without changing the weights breaks the match. at() refuses an index past the end
        // instead of reading beyond it.
        EXPECT_EQ(c.playerSprite.at(static_cast<size_t>(c.challenges[i].itemweight)),
                  c.challenges[i].UnlockItem);
    }
    // The one yellow the orbs use, exactly as the game's colour table gives it.
    EXPECT_FLOAT_EQ(c.orbColours[2].sprite.g, 0.92156863f);
    // Compared within four units in the last place, so a tiny rounding difference does not fail
    // the test.
    EXPECT_FLOAT_EQ(c.orbColours[2].sprite.b, 0.015686275f);
    // An orb colour's effect is optional, and entry 4 must come through with none.
    EXPECT_FALSE(c.orbColours[4].effect.has_value());
}

TEST(Content, BrokenContentGivesOneMessageNamingFileEntryAndField) {
    ExpectBrokenContent({
        {"field given twice",
         [](auto& f) {
             // Written as raw text because a parsed json object holds one value per key, so the
             // second itemweight could not be expressed through Edit.
             f.Write("shapes.json",
                     "{\"playerSprite\": [\"Circle\"],\n"
                     " \"defaultShape\": {\"UnlockName\": \"Circle\", \"itemweight\": 0, "
                     "\"itemweight\": 1}}\n");
         },
         "shapes.json: defaultShape: field \"itemweight\": appears twice in one object"},
        {"not JSON",
         [](auto& f) { f.Write("shapes.json", "{\n  \"playerSprite\": [\"Circle\",\n}\n"); },
         "shapes.json: line 3, column 1: syntax error while parsing value - unexpected '}'; "
         "expected '[', '{', or a literal"},
        {"missing file", [](auto& f) { f.Remove("sounds.json"); }, "sounds.json: missing"},
        {"unknown file", [](auto& f) { f.Write("colors.json", "{}"); },
         "colors.json: unknown content file; the content files are challenges.json, "
         "colours.json, gadgets.json, hazards.json, services.json, shapes.json, sounds.json, "
         "tunables.json, upgrades.json"},
    });
}

// Names go on buttons and into saved keys; the ball's shapes are picked by their index; a
// ball out in space or too small to touch makes a run that never ends.
TEST(Content, NamesAreShortPrintableAndPlacementsAndSizesAreOnesTheFieldCanUse) {
    // The returned function keeps its own copy of the name, since the parameter is gone by the
    // time a row is run.
    const auto colourName = [](std::string name) {
        return [name](const ContentFixture& f) {
            // Index 1 here is "colour #2" in the message: entries are counted from 1 when
            // reported.
            f.Edit("colours.json", [&](json& d) { d["ShopItems"][1]["ItemName"] = name; });
        };
    };
    // One message covers all six bad names below, whether they are blank, empty, too long or hold
    // a control character.
    const std::string refused =
        "colours.json: colour #2: field \"ItemName\": expected a name of 1 to 40 printable "
        "characters, not blank";
    // The NUL row passes a length of 4 to std::string; without it the text would end at "Re",
    // which is an acceptable name. The 41-character row sits just one past the limit of 40.
    ExpectBrokenContent({
        {"blank name", colourName("   "), refused},
        {"empty name", colourName(""), refused},
        {"NUL in a name", colourName(std::string("Re\0d", 4)), refused},
        {"newline in a name", colourName("Red\nGreen"), refused},
        {"41 characters", colourName(std::string(41, 'x')), refused},
        {"5,000 characters", colourName(std::string(5000, 'x')), refused},
        {"a ball shape twice",
         [](const ContentFixture& f) {
             // List elements named inside a field, such as playerSprite[3], keep their index from
             // 0, unlike the "#2" style used for entries.
             f.Edit("shapes.json", [](json& d) { d["playerSprite"][3] = "Square"; });
         },
         "shapes.json: field \"playerSprite[3]\": repeats \"Square\": each shape once"},
        {"a ball that starts outside the field",
         [](const ContentFixture& f) {
             // The start is judged against borders held in hazards.json, so this rule spans two
             // files and a change to either can trip it.
             f.Edit("tunables.json", [](json& d) {
                 d["ball"]["position"] = json::array({1e30, 0.0});
             });
         },
         "tunables.json: field \"ball.position\": expected a start inside the death borders of "
         "hazards.json, got (1e+30, 0)"},
        {"a ball too small to touch",
         [](const ContentFixture& f) {
             // The value is still above zero, so only the lower limit of 0.01 catches it.
             f.Edit("tunables.json", [](json& d) { d["ball"]["radius"] = 1e-30; });
         },
         "tunables.json: field \"ball.radius\": expected a number from 0.01 to 10"},
        {"an orb field a billion units wide",
         [](const ContentFixture& f) {
             // The top of 8 is within its limits; the half-width of 1e9 is what goes over 1000.
             f.Edit("tunables.json", [](json& d) {
                 d["orbSpawner"]["limits"] = json::array({8.0, 1e9});
             });
         },
         "tunables.json: field \"orbSpawner.limits\": expected [top, half-width] with a top "
         "above -50 and a half-width of 0 or more, both at most 1000"},
    });
    // Forty characters, accents counted as one each, is a name.
    ContentFixture f;
    // The accented letter takes two bytes in UTF-8, so this name is 40 characters but 41 bytes. A
    // limit counted in bytes would refuse it.
    f.Edit("colours.json",
           [](json& d) { d["ShopItems"][1]["ItemName"] = "\u00c9" + std::string(39, 'e'); });
    const ContentResult loaded = Content::Load(f.dir());
    EXPECT_TRUE(loaded) << loaded.error();
}

TEST(Content, AFolderThatIsNotThereIsNamed) {
    // With no folder there is no file to blame, so the message starts with the folder path itself.
    const ContentResult loaded = Content::Load("/nonexistent/orbfling-content");
    EXPECT_FALSE(loaded);
    EXPECT_EQ(loaded.error(), "/nonexistent/orbfling-content: no content folder here");
}
