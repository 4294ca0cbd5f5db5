#include <gtest/gtest.h>

#include "platform/ui/Text.h"
#include "support/GameSession.h"
#include "ui/UiManager.h"

TEST(UiManager, HudFormats) {
    GameSession g;
    g.Step();
    UiManager& ui = *UiManager::instance;
    struct Case {
        float level;
        const char* text;
    };
    for (Case c : {Case{7.0f, "Level: 7"}, Case{12.0f, "Level: 12"}, Case{7.5f, "Level: 7.5"}}) {
        ui.LevelUp(c.level);
        EXPECT_EQ(ui.LevelText->text(), c.text);
    }
    g.t.store().SetFloat("Currency", 12.5f);
    ui.UpdateCurrency();
    EXPECT_EQ(ui.CurrencyText->text(), "$12.50");
    ui.LaunchTextUpdate(11);
    EXPECT_EQ(ui.LaunchText->text(), "X11");
}

TEST(UiManager, CsmEveryFrameHidesTheStartPanelOnceAfterItsDelay) {
    GameSession g;
    g.Step();
    UiManager& ui = *UiManager::instance;
    GameObject* panel = ui.GameStartPanel.get();
    for (int i = 0; i < 17; ++i) {
        ui.CSM(0.3f);
        g.Step();
    }
    EXPECT_TRUE(panel->activeSelf()) << "0.28 s after the first call";
    for (int i = 0; i < 3; ++i) {
        ui.CSM(0.3f);
        g.Step();
    }
    EXPECT_FALSE(panel->activeSelf());
    ui.CSM(0.3f);
    g.Step(30);
    EXPECT_FALSE(panel->activeSelf());
}
