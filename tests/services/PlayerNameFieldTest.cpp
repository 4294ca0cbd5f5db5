// The settings panel's name field through the whole scene: typed, sent, and what the service
// answered said under it.
#include <gtest/gtest.h>

#include "platform/services/LocalGamesClient.h"
#include "platform/ui/Text.h"
#include "platform/ui/TextField.h"
#include "services/PlayerNameField.h"
#include "support/GameSession.h"
#include "ui/UiManager.h"

namespace {

/// The device's service, refusing one name as a server would.
class Picky : public LocalGamesClient {
  public:
    Picky() : LocalGamesClient(LocalGamesClientDef{.player = "Player0042"}) {}
    void SetPlayerName(std::string name, ReportCompletion done) override {
        if (name == "Taken") {
            // Answered at the next Tick, as every completion is.
            LocalGamesClient::SetPlayerName("", [done = std::move(done)](bool, const std::string&) {
                done(false, "that name is taken");
            });
            return;
        }
        LocalGamesClient::SetPlayerName(std::move(name), std::move(done));
    }
};

struct NameSession : GameSession {
    NameSession()
        : GameSession(GameSession::StoreWith([](MemoryStore& s) { s.SetFloat("Currency", 25.0f); }),
                      1, GameSession::EmptyField(), nullptr,
                      {.ads = nullptr, .games = std::make_unique<Picky>()}) {
        Step(2);
        EXPECT_TRUE(Tap("SettingsButton"));
    }
    // Found with the panel closed too.
    PlayerNameField& field() { return *t.scene().FindObjectOfType<PlayerNameField>(true); }
    std::string shown() { return field().Field->Label->text(); }
    std::string status() { return field().Status->text(); }
    /// A tap on the field, the name typed over what it holds, Return.
    void Rename(const std::string& name) {
        ASSERT_TRUE(Tap("NameField"));
        for (int i = 0; i < 12; ++i) {
            t.input().KeyPress(Key::Backspace);
            Step();
        }
        t.input().Type(name);
        Step();
        t.input().KeyPress(Key::Return);
        Step(3);
    }
};

TEST(PlayerNameField, TheServicesNameIsShownAndANewOneIsSavedOrItsRefusalSaid) {
    const struct {
        const char* typed;
        const char* status;
        const char* name;
    } cases[] = {
        {"Zed", "Saved: the boards show you as Zed", "Zed"},
        {"  Ada Byron ", "Saved: the boards show you as Ada Byron", "Ada Byron"},
        {"Taken", "Not saved: that name is taken", "Player0042"},
        {"   ", "A name needs at least one letter", "Player0042"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.typed);
        NameSession g;
        EXPECT_EQ(g.shown(), "Player0042");
        g.Rename(c.typed);
        EXPECT_EQ(g.status(), c.status);
        EXPECT_EQ(g.t.engine().games().PlayerName(), c.name);
        EXPECT_EQ(g.shown(), c.name) << "the field shows the name the service keeps";
    }
}

TEST(PlayerNameField, EscapeWhileTypingDropsTheDraftAndLeavesTheSettingsOpen) {
    NameSession g;
    ASSERT_TRUE(g.Tap("NameField"));
    g.t.input().Type("Zed");
    g.Step();
    g.t.input().KeyPress(Key::Escape);
    g.Step(2);
    EXPECT_EQ(g.shown(), "Player0042");
    EXPECT_TRUE(UiManager::instance->SettingsPanel->activeSelf());
    g.t.input().KeyPress(Key::Escape);
    g.Step(2);
    EXPECT_FALSE(UiManager::instance->SettingsPanel->activeSelf()) << "a second Escape closes it";
}

// The developer keys are letters: a name typed with them in it is only a name.
TEST(PlayerNameField, TypingANameWithRAndAInItNeitherErasesTheSaveNorAddsMoney) {
    NameSession g;
    const int loads = g.t.engine().scenes().loadCount();
    ASSERT_TRUE(g.Tap("NameField"));
    for (const Key k : {Key::R, Key::A}) {
        g.t.input().KeyPress(k);
        g.Step(2);
    }
    g.t.input().Type("Ra");
    g.t.input().KeyPress(Key::Return);
    g.Step(3);
    EXPECT_EQ(g.t.engine().scenes().loadCount(), loads);
    EXPECT_FLOAT_EQ(g.t.store().GetFloat("Currency"), 25.0f);
}

}  // namespace
