// The text field through the engine's input: typing, editing keys, keeping and dropping, and
// the keys it takes away from the rest of the game while it has them.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "platform/input/Input.h"
#include "platform/scene/Scene.h"
#include "platform/ui/Button.h"
#include "platform/ui/RectTransform.h"
#include "platform/ui/Text.h"
#include "platform/ui/TextField.h"
#include "support/TestEngine.h"

namespace {

struct Field {
    std::vector<std::string> kept;  // first: the field may keep a draft as the engine goes
    TestEngine t;
    TextField* field = nullptr;
    Text* label = nullptr;

    Field() {
        t.Load([](Scene&) {});
        GameObject& o = t.scene().CreateObject("Name");
        o.AddComponent<RectTransform>();
        label = &o.AddComponent<Text>();
        auto& button = o.AddComponent<Button>();
        field = &o.AddComponent<TextField>();
        field->Label = label;
        field->maxCharacters = 6;
        field->onSubmit = [this](const std::string& text) { kept.push_back(text); };
        field->SetValue("Player");
        t.Step();
        button.Click();
    }
    void Type(const std::string& text) {
        t.input().Type(text);
        t.Step();
    }
    void Press(Key key) {
        t.input().KeyDown(key);
        t.Step();
        t.input().KeyUp(key);
        t.Step();
    }
    void Clear() {
        for (int i = 0; i < 8; ++i) Press(Key::Backspace);
    }
};

TEST(TextField, AClickTakesTheKeyboardAndTypingEditsADraftUpToItsLength) {
    const struct {
        const char* typed;
        int erased;
        const char* draft;
    } cases[] = {
        {"Ada", 0, "Ada"},
        {"Adalovelace", 0, "Adalov"},  // cut at six characters
        {"Zoë", 1, "Zo"},              // Backspace takes the whole ë, not a byte of it
        {"日本語です", 2, "日本語"},   // characters, not bytes, count toward the length
        {"A\tb\x01\xff"
         "c",
         0, "Abc"},  // no control character, no broken sequence
    };
    for (const auto& c : cases) {
        Field f;
        ASSERT_TRUE(f.field->focused());
        EXPECT_TRUE(f.t.engine().input().textInput());
        f.Clear();
        f.Type(c.typed);
        for (int i = 0; i < c.erased; ++i) f.Press(Key::Backspace);
        EXPECT_EQ(f.field->draft(), c.draft) << c.typed;
        EXPECT_EQ(f.label->text(), std::string(c.draft) + "|")
            << "the caret shows it is taking keys";
        EXPECT_EQ(f.field->value(), "Player") << "nothing is kept before Return";
    }
}

TEST(TextField, ReturnKeepsAChangedDraftOnceAndEscapeDropsIt) {
    Field f;
    f.Clear();
    f.Type("Ada");
    f.Press(Key::Return);
    EXPECT_FALSE(f.field->focused());
    EXPECT_FALSE(f.t.engine().input().textInput()) << "the keyboard is let go";
    EXPECT_EQ(f.kept, std::vector<std::string>{"Ada"});
    EXPECT_EQ(f.label->text(), "Ada");

    f.field->Focus();
    f.Press(Key::Return);
    EXPECT_EQ(f.kept.size(), 1u) << "an unchanged name is not sent again";

    f.field->Focus();
    f.Type("x");
    f.Press(Key::Escape);
    EXPECT_FALSE(f.field->focused());
    EXPECT_EQ(f.field->value(), "Ada");
    EXPECT_EQ(f.label->text(), "Ada");
    EXPECT_EQ(f.kept.size(), 1u);
}

TEST(TextField, ClosingItsPanelKeepsTheDraft) {
    Field f;
    f.Clear();
    f.Type("Bo");
    f.field->gameObject().SetActive(false);
    EXPECT_EQ(f.kept, std::vector<std::string>{"Bo"});
    EXPECT_FALSE(f.t.engine().input().textInput());
}

// A name with an R or an A in it must not erase the save or add money: while the field has the
// keyboard the keys that type are text only; the editing keys still count.
TEST(TextField, WhileTypingTheTextKeysArePressesOfNothingElse) {
    Field f;
    f.t.input().KeyDown(Key::R);
    f.t.input().KeyDown(Key::Return);
    f.t.Step();
    EXPECT_FALSE(f.t.engine().input().GetKeyDown(Key::R));
    f.t.input().KeyUp(Key::R);
    f.t.input().KeyUp(Key::Return);
    f.t.Step();
    ASSERT_FALSE(f.field->focused());
    f.t.input().KeyDown(Key::R);
    f.t.Step();
    EXPECT_TRUE(f.t.engine().input().GetKeyDown(Key::R)) << "the keyboard let go, R is R again";
    f.t.input().Type("late");
    f.t.Step();
    EXPECT_TRUE(f.t.engine().input().text().empty()) << "text typed with no field is nobody's";
}

}  // namespace
