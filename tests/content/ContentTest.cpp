#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <functional>
#include <string>

#include "content/Content.h"
#include "support/ContentFixture.h"

using nlohmann::json;

namespace {

// The entry of `list` in `doc` whose `field` is `name`.
json& Find(json& list, const std::string& field, const std::string& name) {
    for (json& e : list)
        if (e.value(field, "") == name) return e;
    throw std::runtime_error("no entry " + name);
}

}  // namespace

TEST(Content, ShippedContentLoadsWithEveryRecordTheGameNames) {
    const ContentResult loaded = Content::Load();
    ASSERT_TRUE(loaded) << loaded.error;
    const Content& c = *loaded.content;
    EXPECT_EQ(c.upgrades.size(), 5u);
    EXPECT_EQ(c.gadgets.size(), 4u);
    for (const char* name : {"Jump", "Destroy", "Menu", "GameTrack1", "GameTrack2", "GameTrack3"})
        EXPECT_NE(c.FindSound(name), nullptr) << name;
    // The shape menu lists the default shape first, then every challenge's prize in order.
    ASSERT_EQ(c.shapes.size(), c.challenges.size() + 1);
    EXPECT_EQ(c.shapes[0].UnlockName, "Circle");
    for (size_t i = 0; i < c.challenges.size(); ++i) {
        EXPECT_EQ(c.shapes[i + 1].UnlockName, c.challenges[i].UnlockName);
        EXPECT_EQ(c.playerSprite.at(static_cast<size_t>(c.challenges[i].itemweight)),
                  c.challenges[i].UnlockItem);
    }
    // The one yellow the orbs use, exactly as the game's colour table gives it.
    EXPECT_FLOAT_EQ(c.orbColours[2].sprite.g, 0.92156863f);
    EXPECT_FLOAT_EQ(c.orbColours[2].sprite.b, 0.015686275f);
    EXPECT_FALSE(c.orbColours[4].effect.has_value());
}

struct BrokenCase {
    const char* what;
    std::function<void(const ContentFixture&)> breakIt;
    std::string expected;  // after "<dir>/"
};

TEST(Content, BrokenContentGivesOneMessageNamingFileEntryAndField) {
    const std::vector<BrokenCase> cases = {
        {"missing field",
         [](auto& f) {
             f.Edit("upgrades.json", [](json& d) {
                 Find(d["Upgrade"], "UpgradeName", "Speed").erase("upgradeAmount");
             });
         },
         "upgrades.json: upgrade \"Speed\": field \"upgradeAmount\": missing"},
        {"integer out of range",
         [](auto& f) {
             f.Edit("upgrades.json", [](json& d) {
                 Find(d["Upgrade"], "UpgradeName", "Speed")["upgradeAmount"] = 0;
             });
         },
         "upgrades.json: upgrade \"Speed\": field \"upgradeAmount\": expected a positive integer"},
        {"wrong type",
         [](auto& f) {
             f.Edit("colours.json",
                    [](json& d) { Find(d["ShopItems"], "ItemName", "Crimson")["cost"] = "cheap"; });
         },
         "colours.json: colour \"Crimson\": field \"cost\": expected a non-negative number"},
        {"negative price",
         [](auto& f) {
             f.Edit("gadgets.json", [](json& d) {
                 Find(d["MoreFunitems"], "ItemName", "Combo++")["StartingPirce"] = -5;
             });
         },
         "gadgets.json: gadget \"Combo++\": field \"StartingPirce\": expected a non-negative "
         "number"},
        {"zero target",
         [](auto& f) {
             f.Edit("challenges.json", [](json& d) {
                 Find(d["Challenge"], "ChallengeName", "Orb Hunter")["Value"] = 0;
             });
         },
         "challenges.json: challenge \"Orb Hunter\": field \"Value\": expected a positive "
         "integer"},
        {"bad colour",
         [](auto& f) {
             f.Edit("colours.json", [](json& d) {
                 Find(d["ShopItems"], "ItemName", "Lime")["SpriteColour"] = "green";
             });
         },
         "colours.json: colour \"Lime\": field \"SpriteColour\": expected a colour \"#RRGGBB\" or "
         "\"#RRGGBBAA\""},
        {"unknown field",
         [](auto& f) {
             f.Edit("colours.json", [](json& d) {
                 Find(d["ShopItems"], "ItemName", "Crimson")["colour"] = "#FFFFFF";
             });
         },
         "colours.json: colour \"Crimson\": field \"colour\": unknown field (the fields here are "
         "ItemName, cost, SpriteColour)"},
        {"name repeated within a list",
         [](auto& f) {
             f.Edit("colours.json", [](json& d) {
                 Find(d["ShopItems"], "ItemName", "Crimson")["ItemName"] = "Blue";
             });
         },
         "colours.json: colour \"Blue\": field \"ItemName\": another colour is already named "
         "\"Blue\""},
        {"name of a fixed saved key",
         [](auto& f) {
             f.Edit("colours.json", [](json& d) {
                 Find(d["ShopItems"], "ItemName", "Lime")["ItemName"] = "Currency";
             });
         },
         "colours.json: colour \"Currency\": field \"ItemName\": \"Currency\" is one of the "
         "game's own saved keys"},
        {"name of an upgrade's level price key",
         [](auto& f) {
             f.Edit("colours.json", [](json& d) {
                 Find(d["ShopItems"], "ItemName", "Lime")["ItemName"] = "SpeedCost2";
             });
         },
         "colours.json: colour \"SpeedCost2\": field \"ItemName\": \"SpeedCost2\" is already a "
         "saved key of upgrade \"Speed\" (upgrades.json)"},
        {"shape named as a colour",
         [](auto& f) {
             f.Edit("challenges.json", [](json& d) {
                 Find(d["Challenge"], "ChallengeName", "Nova Burst")["UnlockName"] = "Gold";
             });
         },
         "challenges.json: challenge \"Nova Burst\": field \"UnlockName\": \"Gold\" is already a "
         "saved key of colour \"Gold\" (colours.json)"},
        {"upgrade without an effect",
         [](auto& f) {
             f.Edit("upgrades.json", [](json& d) {
                 Find(d["Upgrade"], "UpgradeName", "Speed")["UpgradeName"] = "Sped";
             });
         },
         "upgrades.json: upgrade \"Sped\": field \"UpgradeName\": expected one of "
         "\"DoubleMoney\", \"Drag Amount\", \"Mutiply Xp Amount\", \"Speed\", \"SlowMotion\", "
         "the upgrades that have an effect"},
        {"slow motion levels past a time scale of 0",
         [](auto& f) {
             f.Edit("upgrades.json", [](json& d) {
                 Find(d["Upgrade"], "UpgradeName", "SlowMotion")["upgradeAmount"] = 2;
             });
         },
         "upgrades.json: upgrade \"SlowMotion\": field \"upgradeAmount\": expected at most 1: "
         "each level takes 0.05 off the slow-motion time scale of 0.05 (tunables.json), which "
         "must not go below 0"},
        {"prize picture unlike the ball's shape",
         [](auto& f) {
             f.Edit("challenges.json", [](json& d) {
                 Find(d["Challenge"], "ChallengeName", "First Sparks")["UnlockItem"] = "Star";
             });
         },
         "challenges.json: challenge \"First Sparks\": field \"UnlockItem\": \"Star\" is not the "
         "shape the ball takes, playerSprite[1] \"Square\" of shapes.json"},
        {"burst bounds crossed",
         [](auto& f) { f.Edit("tunables.json", [](json& d) { d["burst"]["AddingAmount"] = 10; }); },
         "tunables.json: field \"burst.AddingAmount\": expected an integer above "
         "burst.startAmount (10)"},
        {"no way to die",
         [](auto& f) {
             f.Edit("hazards.json", [](json& d) { d["deathBorders"] = json::array(); });
         },
         "hazards.json: field \"deathBorders\": expected at least one \"Death\" area, or no run "
         "could end"},
        {"a sound the game plays is missing",
         [](auto& f) {
             f.Edit("sounds.json", [](json& d) {
                 json& list = d["Sounds"];
                 list.erase(list.begin() + 2);  // "Menu"
             });
         },
         "sounds.json: field \"Sounds\": has no sound named \"Menu\"; the game plays \"Jump\", "
         "\"Destroy\", \"Menu\", \"GameTrack1\", \"GameTrack2\", \"GameTrack3\""},
        {"envelope out of range",
         [](auto& f) {
             f.Edit("sounds.json", [](json& d) {
                 Find(d["Sounds"], "name", "Jump")["synth"]["voices"][0]["envelope"]["sustain"] =
                     1.5;
             });
         },
         "sounds.json: sound \"Jump\": field \"synth.voices[0].envelope.sustain\": expected a "
         "number from 0 to 1"},
        {"two recipes",
         [](auto& f) {
             f.Edit("sounds.json",
                    [](json& d) { Find(d["Sounds"], "name", "Jump")["music"] = json::object(); });
         },
         "sounds.json: sound \"Jump\": expected exactly one recipe: \"synth\" (a one-shot) or "
         "\"music\" (a loop)"},
        {"bad note",
         [](auto& f) {
             f.Edit("sounds.json", [](json& d) {
                 Find(d["Sounds"], "name", "GameTrack1")["music"]["parts"][3]["notes"] =
                     "A1 H2 . .";
             });
         },
         "sounds.json: sound \"GameTrack1\": field \"music.parts[3].notes\": token 2 \"H2\": "
         "expected a note such as C4, F#2 or Bb3 (a chord joins notes with +), a hit (x, X), a "
         "rest (.) or a hold (-)"},
        {"pattern out of step with the loop",
         [](auto& f) {
             f.Edit("sounds.json", [](json& d) {
                 Find(d["Sounds"], "name", "GameTrack2")["music"]["parts"][0]["notes"] = "X . .";
             });
         },
         "sounds.json: sound \"GameTrack2\": field \"music.parts[0].notes\": the pattern lasts 3 "
         "steps, which does not divide the loop's 128 steps"},
        {"field given twice",
         [](auto& f) {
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
         "colours.json, gadgets.json, hazards.json, shapes.json, sounds.json, tunables.json, "
         "upgrades.json"},
    };
    for (const BrokenCase& c : cases) {
        ContentFixture fixture;
        c.breakIt(fixture);
        const ContentResult loaded = Content::Load(fixture.dir());
        EXPECT_FALSE(loaded) << c.what;
        EXPECT_EQ(loaded.error, fixture.dir() + "/" + c.expected) << c.what;
    }
}

TEST(Content, AFolderThatIsNotThereIsNamed) {
    const ContentResult loaded = Content::Load("/nonexistent/orbfling-content");
    EXPECT_FALSE(loaded);
    EXPECT_EQ(loaded.error, "/nonexistent/orbfling-content: no content folder here");
}
