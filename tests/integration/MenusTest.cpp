// The start screen's menus through the whole scene: the store's pages, the statistics board,
// the erase warning, the settings panel and the R key.
#include <gtest/gtest.h>

#include <functional>
#include <string>
#include <utility>

#include "ball/BallController.h"
#include "orbs/CreateCubeParticle.h"
#include "orbs/XpBar.h"
#include "platform/animation/Animator.h"
#include "platform/storage/MemoryStore.h"
#include "platform/ui/Button.h"
#include "platform/ui/Text.h"
#include "support/GameSession.h"
#include "ui/UiManager.h"

namespace {

// Each test here gets a session with seed 1, its own in-memory store filled by the callback, and
// by default a field from EmptyField. The constructor runs one frame, so a test body begins on a
// scene that has already been stepped.
struct MenuSession : GameSession {
    explicit MenuSession(
        const std::function<void(MemoryStore&)>& fill = [](MemoryStore&) {},
        const Content& content = GameSession::EmptyField())
        : GameSession(GameSession::StoreWith(fill), 1, content) {
        Step();
    }

    UiManager& ui() { return *UiManager::instance; }
    // The page is zero-based while the indicator on screen counts from one: Listed(2) is the page
    // shown as "3/3".
    int Listed(int page) {
        int n = 0;
        for (GameObject* child : ui().shopContainers[static_cast<size_t>(page)]->children())
            n += child->destroyed() ? 0 : 1;
        return n;
    }
    /// Page indicator, title and the live item count of each page.
    std::string Shown() {
        // Reads like "2/3 Upgrades 0/5/0". All three counts go in, so a single comparison also
        // proves that the pages not on show are empty.
        return ui().ShopPageText->text() + " " + ui().ShopSelectionText->text() + " " +
               std::to_string(Listed(0)) + "/" + std::to_string(Listed(1)) + "/" +
               std::to_string(Listed(2));
    }
};

}  // namespace

TEST(Menus, TheStoreOpensOnColoursAndPagesWithoutWrapping) {
    MenuSession g;
    ASSERT_TRUE(g.Tap("StoreButton"));
    EXPECT_EQ(g.Shown(), "1/3 Colour 12/0/0");
    ASSERT_TRUE(g.Tap("ShopLeftArrow"));
    EXPECT_EQ(g.Shown(), "1/3 Colour 12/0/0") << "no wrap back to the last page";
    ASSERT_TRUE(g.Tap("ShopRightArrow"));
    EXPECT_EQ(g.Shown(), "2/3 Upgrades 0/5/0");
    ASSERT_TRUE(g.Tap("ShopRightArrow"));
    EXPECT_EQ(g.Shown(), "3/3 Advanced 0/0/4");
    // The counts can't tell an emptied page from a hidden one, so the container left behind is
    // checked for being switched off as well.
    EXPECT_FALSE(g.ui().shopContainers[1]->activeSelf());
    ASSERT_TRUE(g.Tap("ShopRightArrow"));
    EXPECT_EQ(g.Shown(), "3/3 Advanced 0/0/4") << "no wrap round to the first page";
    ASSERT_TRUE(g.Tap("ShopLeftArrow"));
    EXPECT_EQ(g.Shown(), "2/3 Upgrades 0/5/0");
}

TEST(Menus, ClosingTheStoreEmptiesThePageLeftAndReopensOnColours) {
    MenuSession g;
    // Closed on the gadgets page, twice over: each gadget is listed once when it comes back.
    for (int round = 0; round < 2; ++round) {
        ASSERT_TRUE(g.Tap("StoreButton"));
        ASSERT_TRUE(g.Tap("ShopRightArrow"));
        ASSERT_TRUE(g.Tap("ShopRightArrow"));
        // The second round is the one that matters: had the first round's four gadgets stayed
        // behind, this would read 0/0/8.
        EXPECT_EQ(g.Shown(), "3/3 Advanced 0/0/4");
        ASSERT_TRUE(g.Tap("ShopCloseButton"));
        EXPECT_EQ(g.Listed(2), 0);
        EXPECT_EQ(g.ui().SearchIndex, 0);
    }
    ASSERT_TRUE(g.Tap("StoreButton"));
    EXPECT_EQ(g.Shown(), "1/3 Colour 12/0/0");

    // Closed on the upgrades page: the list goes and the launch stock is applied again.
    ASSERT_TRUE(g.Tap("ShopRightArrow"));
    // Written straight to the store with no purchase made, so the ball gets it through the close
    // below. Launch is 3 with no Drag saved, as the R key test shows, and 3 + 4 gives the 7
    // expected here.
    g.t.store().SetInt("Drag", 4);
    ASSERT_TRUE(g.Tap("ShopCloseButton"));
    EXPECT_EQ(g.Listed(1), 0);
    EXPECT_EQ(g.t.scene().Find("Ball")->GetComponent<BallController>()->Launch, 7);
    EXPECT_TRUE(g.ui().GameStartPanel->activeSelf()) << "no tap on the menus starts a run";
}

TEST(Menus, TheStatisticsBoardShowsTheSavedTotalsAndGoesASecondAfterClosing) {
    MenuSession g([](MemoryStore& s) {
        s.SetInt("Deaths", 3);
        s.SetInt("OrbsHit", 42);
        // The key has to match letter for letter, the three l's included, or the board would not
        // find the value.
        s.SetFloat("XpColllected", 1.25f);
    });
    ASSERT_TRUE(g.Tap("StatsButton"));
    UiManager& ui = g.ui();
    EXPECT_EQ(ui.statsBoard_Death->text(), "Deaths: 3");
    EXPECT_EQ(ui.statsBoard_Orbscollected->text(), "Orbs: 42");
    EXPECT_EQ(ui.statsBoard_XpCollected->text(), "XP: 1.25");
    EXPECT_EQ(ui.StatBoard->GetComponent<Animator>()->currentState(), "StatsOpen");

    ASSERT_TRUE(g.Tap("StatsCloseButton"));
    EXPECT_EQ(ui.StatBoard->GetComponent<Animator>()->currentState(), "StatsClose");
    // The board has to stay active while its closing animation plays, so right after the tap the
    // animator state is what tells that it is closing.
    EXPECT_TRUE(ui.StatBoard->activeSelf());
    // Reopened within the second, it still goes when that close's second is up.
    g.Step(20);
    ui.OpenAndCloseStatBoard(true);
    g.Step(40);
    EXPECT_FALSE(ui.StatBoard->activeSelf());
}

TEST(Menus, ErasingClearsOnlyTheStatisticsOncePerPress) {
    MenuSession g([](MemoryStore& s) {
        s.SetInt("Deaths", 3);
        s.SetInt("OrbsHit", 42);
        s.SetFloat("XpColllected", 1.25f);
        s.SetFloat("Currency", 12.5f);
        s.SetInt("Level", 9);
        s.SetString("Lime", "Lime");
        s.SetInt("Speed", 2);
    });
    UiManager& ui = g.ui();
    ASSERT_TRUE(g.Tap("StatsButton"));
    // Opening the warning sets up the Yes button, and declining must not leave that handler
    // behind. After these three rounds and the fourth opening below, leftovers would make the
    // count 4 instead of 1, and one press would erase several times.
    for (int i = 0; i < 3; ++i) {
        ASSERT_TRUE(g.Tap("WarningOpenButton"));
        EXPECT_EQ(ui.WarningText->text(),
                  "Are you sure? \n there is no going back once you're data is erased.");
        ASSERT_TRUE(g.Tap("WarningNoButton"));
    }
    ASSERT_TRUE(g.Tap("WarningOpenButton"));
    EXPECT_EQ(ui.WarningYesButton->runtimeHandlerCount(), 1u);
    ASSERT_TRUE(g.Tap("WarningYesButton"));

    KeyValueStore& s = g.t.store();
    EXPECT_FALSE(s.HasKey("Deaths"));
    EXPECT_FALSE(s.HasKey("OrbsHit"));
    EXPECT_FALSE(s.HasKey("XpColllected"));
    // Money, level and purchases share the store with the statistics, so each must come through
    // with its exact value.
    EXPECT_EQ(s.GetFloat("Currency"), 12.5f);
    EXPECT_EQ(s.GetInt("Level"), 9);
    EXPECT_EQ(s.GetString("Lime"), "Lime");
    EXPECT_EQ(s.GetInt("Speed"), 2);
    EXPECT_FALSE(ui.WarningPanel->activeSelf());
    EXPECT_FALSE(ui.StatBoard->activeSelf()) << "both go at once, without the closing animation";
    EXPECT_EQ(ui.CurrencyText->text(), "$12.50");

    // The keys are now absent rather than set to zero, so this also checks that the board shows 0
    // for a missing key.
    ASSERT_TRUE(g.Tap("StatsButton"));
    EXPECT_EQ(ui.statsBoard_Death->text(), "Deaths: 0");
    EXPECT_EQ(ui.statsBoard_Orbscollected->text(), "Orbs: 0");
    EXPECT_EQ(ui.statsBoard_XpCollected->text(), "XP: 0");
}

TEST(Menus, SettingsOpenAndCloseFromTheirButtons) {
    MenuSession g;
    ASSERT_TRUE(g.Tap("SettingsButton"));
    EXPECT_TRUE(g.ui().SettingsPanel->activeSelf());
    ASSERT_TRUE(g.Tap("SettingsCloseButton"));
    EXPECT_FALSE(g.ui().SettingsPanel->activeSelf());
}

TEST(Menus, RWipesEverySavedKeyAndStartsTheSceneAgain) {
    // Burst bounds of the content's own, so a return to them shows.
    static const Content content = [] {
        Content c = GameSession::EmptyField();
        // Differs from the 40 saved below, so the value in force tells whether it came from the
        // save or from the content.
        c.tunables.burst.AddingAmount = 25;
        return c;
    }();
    MenuSession g(
        [](MemoryStore& s) {
            s.SetFloat("Currency", 500.0f);
            s.SetInt("Drag Amount", 2);
            s.SetInt("Drag", 4);
            s.SetInt("Xp Amount", 40);
            s.SetString("Combo++", "Combo++");
            s.SetInt("Level", 12);
        },
        content);
    // Confirms that the saved amount has replaced the content's 25; otherwise the check for 25 at
    // the end would prove nothing. The field is static, so loading the scene again does not reset
    // it by itself.
    EXPECT_EQ(CreateCubeParticle::AddingAmount, 40);
    XpBar::Xp = 0.6f;  // a run under way
    // Taken before the key press, so the check is for exactly one further load, whatever the
    // session's start needed.
    const int loads = g.t.engine().scenes().loadCount();
    g.t.input().KeyPress(Key::R);
    g.Step(2);
    EXPECT_EQ(g.t.engine().scenes().loadCount(), loads + 1);
    // Unlike erasing the statistics, the key takes money, stock and level too.
    for (const char* key : {"Currency", "Drag Amount", "Drag", "Xp Amount", "Combo++", "Level"})
        EXPECT_FALSE(g.t.store().HasKey(key)) << key;
    EXPECT_EQ(g.ui().CurrencyText->text(), "$0.00");
    EXPECT_EQ(g.t.scene().Find("Ball")->GetComponent<BallController>()->Launch, 3);
    EXPECT_EQ(CreateCubeParticle::AddingAmount, 25) << "the burst bound starts afresh too";
    EXPECT_EQ(XpBar::Xp, 0.0f);
}

TEST(Menus, EscapeClosesTheTopmostPanelOnlyAndNothingOnTheStartScreen) {
    MenuSession g;
    UiManager& ui = g.ui();
    // One press and the frame that handles it, so each call stands for a single Escape.
    const auto back = [&] {
        g.t.input().KeyPress(Key::Escape);
        g.Step();
    };
    // Names the active panels in the fixed order of the list, not in the order they are stacked:
    // "stats warning" means that both are up.
    const auto open = [&] {
        std::string shown;
        for (auto [name, panel] :
             {std::pair{"store", ui.shopPanel.get()}, std::pair{"custom", ui.CustomizePanel.get()},
              std::pair{"stats", ui.StatBoard.get()}, std::pair{"warning", ui.WarningPanel.get()},
              std::pair{"settings", ui.SettingsPanel.get()}})
            if (panel->activeSelf()) shown += std::string(shown.empty() ? "" : " ") + name;
        return shown;
    };

    back();
    EXPECT_EQ(open(), "");
    EXPECT_TRUE(ui.MainStartObject->activeSelf());
    EXPECT_TRUE(ui.GameStartPanel->activeSelf()) << "the key starts no run";

    // The warning sits over the board it was opened from: one press each, top first.
    ASSERT_TRUE(g.Tap("StatsButton"));
    ASSERT_TRUE(g.Tap("WarningOpenButton"));
    EXPECT_EQ(open(), "stats warning");
    back();
    EXPECT_EQ(open(), "stats");
    back();
    // The animator is asked here because the board remains active until its second is up, so
    // open() would still name it.
    EXPECT_EQ(ui.StatBoard->GetComponent<Animator>()->currentState(), "StatsClose");
    // Closing, the board is no longer the top: another press finds nothing to close.
    back();
    g.Step(60);
    EXPECT_EQ(open(), "");

    ASSERT_TRUE(g.Tap("StoreButton"));
    ASSERT_TRUE(g.Tap("ShopRightArrow"));
    back();
    EXPECT_EQ(open(), "");
    EXPECT_EQ(ui.SearchIndex, 0);

    // Settings close as their own button does, keeping the change made.
    ASSERT_TRUE(g.Tap("SettingsButton"));
    ASSERT_TRUE(g.Tap("VolumeDownButton"));
    back();
    EXPECT_EQ(open(), "");
    // Read back from the store rather than the panel, since closing must leave the change saved.
    EXPECT_EQ(g.t.store().GetInt("volumeRocker"), 2);

    ASSERT_TRUE(g.Tap("CustomizeButton"));
    // The panel appears after a pan, so the test waits 70 frames before looking. The same wait
    // follows the close: the panel goes at once, but the start menu returns later.
    g.Step(70);
    ASSERT_EQ(open(), "custom");
    back();
    EXPECT_EQ(open(), "");
    g.Step(70);
    EXPECT_TRUE(ui.MainStartObject->activeSelf()) << "the start menu comes back after the pan";
}
