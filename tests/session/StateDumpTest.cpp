/*
 * Checks the JSON snapshot of a running game: the saved keys with their kinds, the label texts and
 * the object counts by tag. ToJson builds the text from a store and a scene, and the tests parse
 * it back to compare values. Write puts such a dump in a file, but only after checking the target
 * path against the save's own path.
 */
#include <gtest/gtest.h>

#include <filesystem>
#include <nlohmann/json.hpp>

#include "session/StateDump.h"
#include "support/TempDir.h"
#include "support/TestEngine.h"
#include "support/UiBuilder.h"

TEST(StateDump, ListsEverySavedKeyAndTheTextOfEveryActiveLabel) {
    TestEngine t;
    t.Load([](Scene& s) {
        using namespace ui_test;
        GameObject& canvas = AddCanvas(s);
        AddElement(s, canvas, "MoneyText", Box({0, 0}, {100, 50}))
            .AddComponent<Text>(TextDef{.text = "$1.50"});
        AddElement(s, canvas, "Label", Box({0, 0}, {100, 50}))
            .AddComponent<Text>(TextDef{.text = "a"});
        // The same name again: the second label must be listed as "Label#2" and not replace the
        // first.
        AddElement(s, canvas, "Label", Box({0, 0}, {100, 50}))
            .AddComponent<Text>(TextDef{.text = "b"});
        AddElement(s, canvas, "Hidden", Box({0, 0}, {100, 50}))
            .AddComponent<Text>(TextDef{.text = "x"})
            .gameObject()
            .SetActive(false);
        // Hidden the other way: the object stays active and only its Text is disabled. Neither
        // this one nor "Hidden" may be listed.
        AddElement(s, canvas, "Off", Box({0, 0}, {100, 50}))
            .AddComponent<Text>(TextDef{.text = "y"})
            .SetEnabled(false);
    });
    t.store().SetInt("Level", 7);
    t.store().SetFloat("Currency", 0.1f);
    // The quotes inside the value would break the JSON if they were written unescaped.
    t.store().SetString("Blue", "Blue \"owned\"");
    t.Step();
    const auto dump = nlohmann::json::parse(StateDump::ToJson(42, 3, t.store(), t.scene()));
    EXPECT_EQ(dump["frame"], 42);
    EXPECT_EQ(dump["scene_loads"], 3);
    EXPECT_EQ(dump["store"]["Level"], (nlohmann::json{{"kind", "int"}, {"value", 7}}));
    EXPECT_EQ(dump["store"]["Currency"]["kind"], "real");
    // The real as written, not its nearest double.
    EXPECT_EQ(dump["store"]["Currency"]["value"].get<double>(), 0.1);
    EXPECT_EQ(dump["store"]["Blue"]["value"], "Blue \"owned\"");
    EXPECT_EQ(dump["texts"],
              (nlohmann::json{{"MoneyText", "$1.50"}, {"Label", "a"}, {"Label#2", "b"}}));
}

// The save itself (by any name that reaches it), its journal, or what is not a regular file
// is refused before anything is written; a regular file is replaced.
TEST(StateDump, NeverWritesOverTheSaveOrWhatIsNotARegularFile) {
    TempDir dir;
    const std::string save = dir / "s.db";
    TempDir::Write(save, "the save");
    std::filesystem::create_symlink(save, dir / "link.db");
    std::filesystem::create_directory(dir / "folder");
    MemoryStore store;
    Scene scene;
    // The second path differs from the save's as text but reaches the same file, and the link does
    // so under another name; comparing strings would miss both.
    for (const std::string& path :
         {save, dir.path().string() + "/./s.db", dir / "link.db", save + "-journal", dir / "folder",
          std::string("/dev/null"), std::string("/dev/full")}) {
        const Status written = StateDump::Write(path, save, 1, 1, store, scene);
        EXPECT_FALSE(written) << path;
        EXPECT_FALSE(written.error().empty());
    }
    EXPECT_EQ(TempDir::Read(save), "the save");
    // The journal didn't exist beforehand, so its path must be refused by name, and the refusal
    // must not create it.
    EXPECT_FALSE(std::filesystem::exists(save + "-journal"));
    const std::string dump = dir / "state.json";
    // The target already exists with other content, so this covers replacing a file and not just
    // creating one.
    TempDir::Write(dump, "old");
    const Status written = StateDump::Write(dump, save, 7, 1, store, scene);
    ASSERT_TRUE(written) << written.error();
    EXPECT_NE(TempDir::Read(dump).find("\"frame\": 7"), std::string::npos);
}

TEST(StateDump, CountsTheActiveObjectsOfEveryTag) {
    TestEngine t;
    t.Load([](Scene& s) {
        for (int i = 0; i < 3; ++i) s.CreateObject("Orb").SetTag("Collectable");
        s.CreateObject("Asleep").SetTag("Collectable");
        s.Find("Asleep")->SetActive(false);
        GameObject& parent = s.CreateObject("Off");
        // Active itself but under an inactive parent, so it must not count.
        s.CreateObject("Child", &parent).SetTag("Death");
        parent.SetActive(false);
        s.CreateObject("Border").SetTag("Death");
        s.Destroy(s.CreateObject("Gone"));
    });
    // Destroyed with no frame stepped before the dump, so an object marked for destruction must
    // already be left out.
    GameObject& going = t.scene().CreateObject("Going");
    going.SetTag("Death");
    t.scene().Destroy(going);
    const auto dump = nlohmann::json::parse(StateDump::ToJson(1, 1, t.store(), t.scene()));
    // Three active orbs, and "Border" as the one "Death" object left. Comparing the whole object
    // also shows that untagged objects add no entry.
    EXPECT_EQ(dump["objects"], (nlohmann::json{{"Collectable", 3}, {"Death", 1}}));
}
