/*
 * Raises the experience in a running game session and checks that the level banner and the bar's
 * flash appear, then fade to zero alpha.
 */
#include <gtest/gtest.h>

#include "orbs/XpBar.h"
#include "platform/ui/Image.h"
#include "platform/ui/Text.h"
#include "support/GameSession.h"
#include "ui/LevelUpBeat.h"

TEST(LevelUpBeat, ALevelUpPopsItsBannerAndFlashesTheBarThenClears) {
    GameSession g;
    g.Step(2);
    GameObject* beat = g.t.scene().Find("LevelUpBeat");
    ASSERT_TRUE(beat);
    const Text& banner = *beat->GetComponent<Text>();
    const Image& flash = *g.t.scene().Find("BarFlash")->GetComponent<Image>();
    EXPECT_EQ(banner.colour().a, 0.0f) << "nothing before a level is reached";

    XpBar::Xp = 1.0f;
    g.Step(6);
    EXPECT_EQ(banner.text(), "Level 2");
    EXPECT_GT(banner.colour().a, 0.9f);
    EXPECT_GT(flash.colour().a, 0.2f);

    // Turns the banner time into frames at 60 a second, plus two to get past its end.
    g.Step(static_cast<int>(60 * LevelUpBeat::kBannerTime) + 2);
    EXPECT_EQ(banner.colour().a, 0.0f);
    EXPECT_EQ(flash.colour().a, 0.0f);
    // `Xp` is static and outlives the session, so it is put back for later tests.
    XpBar::Xp = 0.0f;
}
