#include <gtest/gtest.h>

#include "game/GameManager.h"
#include "platform/ui/Text.h"
#include "services/Ads.h"
#include "support/GameSession.h"
#include "ui/UiManager.h"

namespace {
Ads& TheAds(GameSession& g) { return *g.t.scene().FindObjectOfType<Ads>(); }
}  // namespace

TEST(Ads, OnlyAFinishedRewardedVideoPaysTheRewardAndUsesItUp) {
    struct Case {
        ShowResult result;
        bool stored;
        const char* line;
        float money;  // the run's money afterwards, from 1
        bool keyAfter;
        const char* earnedLine;  // the board's line: refreshed only by a finished video
    };
    const Case cases[] = {
        {ShowResult::Finished, true, "Ad Finished, player rewarded", 1.5f, false, "$1.50"},
        {ShowResult::Finished, false, "Ad Finished, player rewarded", 1.0f, false, "$1.00"},
        {ShowResult::Skipped, true, "ad was skiped", 1.0f, true, "unchanged"},
        {ShowResult::Failed, true, "Video FAiled", 1.0f, true, "unchanged"},
    };
    for (const Case& c : cases) {
        GameSession g;
        g.Step();
        KeyValueStore& store = g.t.store();
        store.DeleteKey("Reward");
        if (c.stored) store.SetFloat("Reward", 0.5f);
        GameManager::instance->MoneyMutiplyer = 1.0f;
        UiManager::instance->MoneyEarnedAmount->SetText("unchanged");
        TheAds(g).OnRewardedAdClosed(c.result);
        EXPECT_TRUE(g.t.log().Contains(c.line)) << c.line;
        EXPECT_FLOAT_EQ(GameManager::instance->MoneyMutiplyer, c.money) << c.line;
        EXPECT_EQ(store.HasKey("Reward"), c.keyAfter) << c.line;
        EXPECT_EQ(UiManager::instance->MoneyEarnedAmount->text(), c.earnedLine);
    }
}

TEST(Ads, WithNoPlacementReadyTheRewardedVideoShowsNothingAndTheRewardStays) {
    GameSession g;
    g.Step();
    g.t.store().SetFloat("Reward", 40.0f);
    g.t.log().Clear();
    GameManager::instance->PlayRewardAd();
    EXPECT_EQ(g.t.log().Count("Ad is not ready"), 1);
    EXPECT_FLOAT_EQ(g.t.store().GetFloat("Reward"), 40.0f);
    EXPECT_FLOAT_EQ(GameManager::instance->MoneyMutiplyer, 0.0f);
}

TEST(Ads, TheGameOverAsksForAnInterstitialOnADrawOfTwoOrOfFiveFromLevelFive) {
    struct Case {
        int draw;
        int level;
        bool asked;
    };
    for (Case c : {Case{2, 1, true}, Case{5, 4, false}, Case{5, 5, true}, Case{3, 9, false}}) {
        GameSession g;
        g.Step();
        GameManager::instance->LevelCount = c.level;
        g.t.log().Clear();
        g.t.random().QueueInt(c.draw);
        GameManager::instance->Gameover();
        EXPECT_EQ(g.t.log().Contains("Ad is not ready"), c.asked)
            << c.draw << " at level " << c.level;
    }
}
