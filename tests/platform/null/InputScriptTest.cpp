/*
 * Checks input scripts from text to the game: Parse turns lines into events sorted by frame or
 * returns one error naming the line, Load refuses what cannot be a script, and Feed plays the due
 * events into the engine. The feeding tests pass a parsed script's events through the test
 * engine's input and read the result from the engine's own Input. There, Feed for a frame comes
 * before the Step whose input is checked.
 */
#include <gtest/gtest.h>

#include <filesystem>

#include "platform/null/InputScript.h"
#include "platform/null/ScriptedInput.h"
#include "support/TempDir.h"
#include "support/TestEngine.h"
#include "support/UiBuilder.h"

TEST(InputScript, ReadsEveryKindOfEventInFrameOrder) {
    const char* text =
        "# a session\n"
        "\n"
        "12 release 30 40.5   # comment after an event\n"
        "10 press 30 40\n"
        "  11 move 31.25 -2e1\n"
        "12 key r\n"
        "20 click Continue Button\n"
        "20\tkey F11\r\n";
    const Expected<InputScript> script = InputScript::Parse(text, "s.txt");
    // Stops the test here on a failed parse, since the events below exist only in a parsed script.
    ASSERT_TRUE(script) << script.error();
    const auto& e = script->events();
    ASSERT_EQ(e.size(), 6u);
    EXPECT_EQ(e[0].type, ScriptEventType::Press);
    EXPECT_EQ(e[0].frame, 10u);
    EXPECT_EQ(e[0].line, 4);
    // The position is kept as written, -2e1 being -20; y is flipped only when the event is fed.
    EXPECT_EQ(e[1].position, glm::vec2(31.25f, -20.0f));
    // Frame 12 keeps file order: the release (line 3) before the key (line 6).
    EXPECT_EQ(e[2].type, ScriptEventType::Release);
    EXPECT_EQ(e[3].key, Key::R);
    // A click takes the rest of its line as the name, so the space belongs to it.
    EXPECT_EQ(e[4].name, "Continue Button");
    // This line uses a tab as separator and ends in \r\n; a \r left on the word would make the key
    // unknown.
    EXPECT_EQ(e[5].key, Key::F11);
}

// Each text holds one bad line, and the error gives the source name and the line number counted
// from 1, blank and comment lines included. Numbers must fit their type as well as look right: a
// frame of twenty nines is past 64 bits, and 1e999 is past any float.
TEST(InputScript, ABadLineIsNamedWithItsNumber) {
    const struct {
        const char* text;
        const char* error;
    } cases[] = {
        {"1 jump 3 4",
         "s.txt:1: unknown event 'jump' (expected press, move, release, key or click)"},
        {"# fine\nx press 1 2", "s.txt:2: expected a frame number (0 or more), got 'x'"},
        {"-1 press 1 2", "s.txt:1: expected a frame number (0 or more), got '-1'"},
        {"1.5 press 1 2", "s.txt:1: expected a frame number (0 or more), got '1.5'"},
        {"99999999999999999999 key A",
         "s.txt:1: expected a frame number (0 or more), got '99999999999999999999'"},
        {"7", "s.txt:1: missing event after frame 7"},
        {"1 press 3", "s.txt:1: 'press' needs x and y in pixels"},
        {"1 move a 3", "s.txt:1: bad x 'a'"},
        {"1 release 3 nan", "s.txt:1: bad y 'nan'"},
        {"1 press 3 1e999", "s.txt:1: bad y '1e999'"},
        {"1 press 3 4 5", "s.txt:1: unexpected '5' after the position"},
        {"1 key", "s.txt:1: 'key' needs a key name, such as A or R"},
        {"\n\n1 key Hyper", "s.txt:3: unknown key 'Hyper'"},
        {"1 key A B", "s.txt:1: unexpected 'B' after the key"},
        {"1 click   # nobody", "s.txt:1: 'click' needs the name of a button's object"},
    };
    for (const auto& c : cases) {
        const Expected<InputScript> script = InputScript::Parse(c.text, "s.txt");
        EXPECT_FALSE(script) << c.text;
        EXPECT_EQ(script.error(), c.error) << c.text;
    }
}

// What is not a script file is refused before it is read: a folder would pass as an empty
// script, and a device would be read until memory ran out.
TEST(InputScript, AFileThatCannotBeAScriptIsAnError) {
    TempDir dir;
    const std::string folder = dir / "folder";
    std::filesystem::create_directory(folder);
    const std::string huge = dir / "huge.txt";
    // The file has to exist before resize_file can grow it to one byte over the limit.
    TempDir::Write(huge, "");
    std::filesystem::resize_file(huge, InputScript::kMaxBytes + 1);
    const struct {
        std::string path;
        const char* error;
    } cases[] = {
        {"/nonexistent/input.txt", "cannot read the input script (No such file or directory)"},
        {folder, "cannot read the input script (not a regular file)"},
        {"/dev/zero", "cannot read the input script (not a regular file)"},
        {"/dev/urandom", "cannot read the input script (not a regular file)"},
        {huge, "the input script is over 16 MB"},
    };
    for (const auto& c : cases) {
        const Expected<InputScript> script = InputScript::Load(c.path);
        EXPECT_FALSE(script) << c.path;
        // Load puts the path before the reason, as it has no line to name.
        EXPECT_EQ(script.error(), c.path + ": " + c.error);
    }
}

// An error line quotes the start of an over-long word, and a line has a length bound.
TEST(InputScript, LongLinesAndWordsGiveShortErrors) {
    const std::string word(1000000, 'j');
    const std::string cases[] = {"1 " + word + " 3 4", "1 press 3 " + word};
    for (const std::string& text : cases) {
        const Expected<InputScript> script = InputScript::Parse(text, "s.txt");
        EXPECT_FALSE(script);
        // The message on failure is cut too, so a broken bound does not print a million
        // characters.
        EXPECT_LT(script.error().size(), 200u) << script.error().substr(0, 200);
    }
    // The prefix "1 click " is 8 characters, which with the 5000 of the name makes 5008.
    EXPECT_EQ(InputScript::Parse("1 click " + std::string(5000, 'B'), "s.txt").error(),
              "s.txt:1: line of 5008 characters (at most 4096)");
    // At 3006 characters this line passes the length bound, so the word itself is looked up, then
    // quoted up to kMaxShownWord with its full length after it.
    EXPECT_EQ(InputScript::Parse("1 key " + std::string(3000, 'j'), "s.txt").error(),
              "s.txt:1: unknown key '" + std::string(InputScript::kMaxShownWord, 'j') +
                  "...' (3000 characters)");
}

TEST(InputScript, FeedsPressesAtTheEnginesBottomLeftPixelsAndClicksButtonsByName) {
    TestEngine t;
    int clicks = 0;
    t.Load([&](Scene& s) {
        GameObject& canvas = ui_test::AddCanvas(s);
        ui_test::AddButton(s, canvas, "Go", ui_test::Box({100, 200}, {300, 100}),
                           [&] { ++clicks; });
    });
    t.Step();
    // Frames are measured against the number given to Feed, not the engine's own count, so frame 0
    // is still due after the Step above.
    Expected<InputScript> parsed =
        InputScript::Parse("0 press 10 20\n1 release 15 25\n3 click Go\n4 click Gone\n", "in.txt");
    ASSERT_TRUE(parsed);
    InputScript& script = *parsed;
    // Scripts count y down from the top while the engine counts up from the bottom, so y 20
    // arrives as h - 20.
    const float h = static_cast<float>(t.engine().screen().height());

    script.Feed(0, t.input(), false);
    t.Step();
    EXPECT_TRUE(t.engine().input().GetMouseButtonDown(0));
    EXPECT_EQ(t.engine().input().mousePosition(), glm::vec2(10.0f, h - 20.0f));
    // Frame 2 is late for frame 1's release: nothing due is ever skipped.
    script.Feed(2, t.input(), false);
    t.Step();
    EXPECT_TRUE(t.engine().input().GetMouseButtonUp(0));

    script.Feed(3, t.input(), false);
    t.Step(2);  // the release of a click lands a frame after its press
    EXPECT_EQ(clicks, 1);
    // Taken before the next Feed, so the warning found below can only come from frame 4.
    EXPECT_TRUE(script.TakeWarnings().empty());

    // A missing button gives a warning inside Feed itself, with no Step needed, and the event
    // still counts as played: the script ends finished.
    script.Feed(4, t.input(), false);
    const auto warnings = script.TakeWarnings();
    ASSERT_EQ(warnings.size(), 1u);
    EXPECT_EQ(warnings[0], "in.txt:4: no active button named 'Gone' at frame 4");
    EXPECT_TRUE(script.finished());
}

TEST(InputScript, OnTheTouchPathPressesAreTouches) {
    TestEngine t;
    t.Load([](Scene&) {});
    // The engine's input and Feed are each told which path is in use, and the two have to agree.
    t.engine().input().SetTouchPath(true);
    Expected<InputScript> parsed = InputScript::Parse("0 press 100 100", "in.txt");
    ASSERT_TRUE(parsed);
    InputScript& script = *parsed;
    script.Feed(0, t.input(), true);
    t.Step();
    ASSERT_EQ(t.engine().input().touchCount(), 1);
    EXPECT_EQ(t.engine().input().GetTouch(0).phase, TouchPhase::Began);
    EXPECT_FALSE(t.engine().input().GetMouseButton(0));
}
