/*
 * Follows an ad from the request, through the client's show, to the result that pays or keeps the
 * stored reward. Some tests hand a result straight to its handler, some use a client that records
 * what it is asked, and the rest let a local client run its delays and shows as frames are
 * stepped. Sixty steps make one second, so the step counts have to be read against the client's
 * delays. The reward lives under the store's "Reward" key until a finished video moves it into the
 * run's money.
 */
#include <gtest/gtest.h>

#include "game/GameManager.h"
#include "platform/services/LocalAdClient.h"
#include "platform/storage/MemoryStore.h"
#include "platform/ui/Button.h"
#include "platform/ui/Text.h"
#include "services/AdNetworkManager.h"
#include "services/AdOverlay.h"
#include "services/Ads.h"
#include "support/AdProbe.h"
#include "support/GameSession.h"
#include "ui/UiManager.h"

namespace {

// Searches the current scene on each call, so after a reload it gives the new scene's object. The
// scene must hold one, as the result is dereferenced unchecked.
Ads& TheAds(GameSession& g) { return *g.t.scene().FindObjectOfType<Ads>(); }

const std::string& RegularPlacement() {
    return GameSession::SharedContent().services.regularPlacementid;
}
const std::string& RewardedPlacement() {
    return GameSession::SharedContent().services.rewardedVideoPlacementid;
}

/// The whole scene on a local client whose placements are ready a second after start and
/// whose shows last two seconds; the interstitial can be skipped.
struct AdSession : GameSession {
    // The store is handed over before the scene starts, so a test that needs saved values there
    // must fill it first. The one step here runs the first frame, and the placements still need
    // about a second more.
    explicit AdSession(std::unique_ptr<MemoryStore> store = std::make_unique<MemoryStore>())
        : GameSession(std::move(store), 1, GameSession::EmptyField(), nullptr,
                      {.ads = std::make_unique<LocalAdClient>(LocalAdClientDef{
                           .readyDelay = 1.0f, .showSeconds = 2.0f, .skippable = {"video"}}),
                       .games = nullptr}) {
        Step();
    }
    // The cast holds because the constructor installed this very type of client.
    LocalAdClient& client() { return static_cast<LocalAdClient&>(t.engine().ads()); }
    AdOverlay& overlay() { return *t.scene().FindObjectOfType<AdOverlay>(); }
    GameObject& card() { return *overlay().Card; }
};

/// The whole scene on a recording ad client, its first frame run.
struct ProbedSession : GameSession {
    // Unlike the session above, this one plays on the shared content and not on an empty field.
    // The definition decides when placements become ready, while the probe keeps a record of the
    // requests.
    explicit ProbedSession(LocalAdClientDef def)
        : GameSession(nullptr, 1, GameSession::SharedContent(), nullptr,
                      {.ads = std::make_unique<AdProbe>(std::move(def)), .games = nullptr}) {
        Step();
    }
    AdProbe& ads() { return static_cast<AdProbe&>(t.engine().ads()); }
};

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
    // The second row has no stored reward: the video still counts as finished and the board's line
    // is refreshed, but the money stays at 1. A skipped or failed video leaves money, key and line
    // alone.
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
        // Clears the key first, so that the rows without a stored reward truly start without one.
        store.DeleteKey("Reward");
        if (c.stored) store.SetFloat("Reward", 0.5f);
        GameManager::instance->MoneyMutiplyer = 1.0f;
        // A marker text that tells a refreshed line from an untouched one, which the amount alone
        // could not show.
        UiManager::instance->MoneyEarnedAmount->SetText("unchanged");
        // Calls the result handler directly, with no show behind it. With 0.5 stored and 1 in
        // hand, a finished video gives 1.5, written as "$1.50".
        TheAds(g).OnRewardedAdClosed(c.result);
        EXPECT_TRUE(g.t.log().Contains(c.line)) << c.line;
        EXPECT_FLOAT_EQ(GameManager::instance->MoneyMutiplyer, c.money) << c.line;
        EXPECT_EQ(store.HasKey("Reward"), c.keyAfter) << c.line;
        EXPECT_EQ(UiManager::instance->MoneyEarnedAmount->text(), c.earnedLine);
    }
}

TEST(Ads, WithNoPlacementReadyTheRewardedVideoShowsNothingAndTheRewardStays) {
    ProbedSession g(LocalAdClientDef{.neverReady = true});
    AdProbe& ads = g.ads();
    g.t.store().SetFloat("Reward", 40.0f);
    g.t.log().Clear();
    // Drops what was recorded while the scene started, so that the exact lists below hold just
    // what this request causes. The log is cleared for the same reason.
    ads.Forget();
    GameManager::instance->PlayRewardAd();
    EXPECT_EQ(g.t.log().Count("Ad is not ready"), 1);
    EXPECT_EQ(ads.asked(), std::vector<std::string>{RewardedPlacement()});
    EXPECT_TRUE(ads.shown().empty()) << "a placement that is not ready is never asked to show";
    // Further frames give a late show or payment the chance to appear.
    g.Step(2);
    EXPECT_FLOAT_EQ(g.t.store().GetFloat("Reward"), 40.0f);
    EXPECT_FLOAT_EQ(GameManager::instance->MoneyMutiplyer, 0.0f);
    EXPECT_FALSE(ads.isShowing());
}

// Nothing shows, as before, but whoever asked hears that the request is over.
TEST(Ads, APlacementThatIsNotReadyAnswersItsCallerAtOnce) {
    ProbedSession g(LocalAdClientDef{.neverReady = true});
    AdProbe& ads = g.ads();
    std::vector<ShowResult> heard;
    AdNetworkManager::Instance->ShowRegularAd([&](ShowResult r) { heard.push_back(r); });
    AdNetworkManager::Instance->ShowRewardAd([&](ShowResult r) { heard.push_back(r); });
    // Compared before any further step, so both answers must come from within the calls
    // themselves.
    EXPECT_EQ(heard, (std::vector<ShowResult>{ShowResult::NotReady, ShowResult::NotReady}));
    EXPECT_TRUE(ads.shown().empty());
    g.Step(2);
    EXPECT_EQ(heard.size(), 2u) << "answered once each";
}

TEST(Ads, TheGameOverShowsTheInterstitialOnADrawOfTwoOrOfFiveFromLevelFive) {
    struct Case {
        int draw;
        int level;
        bool shown;
    };
    // A draw of 2 shows the ad even at level 1. A draw of 5 needs level 5, so level 4 gets
    // nothing, and a draw of 3 shows none even at level 9.
    for (Case c : {Case{2, 1, true}, Case{5, 4, false}, Case{5, 5, true}, Case{3, 9, false}}) {
        ProbedSession g(LocalAdClientDef{.readyDelay = 0.0f});
        AdProbe& ads = g.ads();
        GameManager::instance->LevelCount = c.level;
        ads.Forget();
        // Queued after the session has started and right before the game over, so that the start
        // cannot use up the number.
        g.t.random().QueueInt(c.draw);
        GameManager::instance->Gameover();
        // The whole list is compared, so a second show or the rewarded placement would fail as
        // well.
        const std::vector<std::string> expected =
            c.shown ? std::vector<std::string>{RegularPlacement()} : std::vector<std::string>{};
        EXPECT_EQ(ads.shown(), expected) << c.draw << " at level " << c.level;
        EXPECT_EQ(ads.isShowing(), c.shown) << c.draw << " at level " << c.level;
    }
}

TEST(Ads, AWatchedRewardedVideoPaysTheRewardOnceWhileTimeAndSoundWait) {
    auto store = std::make_unique<MemoryStore>();
    store->SetFloat("Reward", 40.0f);
    AdSession g(std::move(store));
    // Seventy frames are about 1.17 seconds, enough to pass the one second ready delay.
    g.Step(70);
    ASSERT_TRUE(g.client().IsReady("rewardedVideo"));
    GameManager::instance->MoneyMutiplyer = 2.0f;
    GameManager::instance->PlayRewardAd();
    ASSERT_TRUE(g.client().isShowing());
    // The overlay follows the client on a later frame, so the card is checked after a step and not
    // straight after the request.
    g.Step();
    EXPECT_TRUE(g.card().activeSelf()) << "the card covers the screen";
    EXPECT_FALSE(g.overlay().SkipButton->gameObject().activeSelf()) << "a reward is watched whole";
    // Taken once the card is up. From here the clock must not move at all, hence the exact
    // comparison after the 60 frames.
    const double before = g.t.time().time();
    g.Step(60);
    EXPECT_EQ(g.t.time().time(), before) << "no game time runs under the card";
    EXPECT_FLOAT_EQ(g.t.engine().mixer().duckGain(), Engine::kAdDuckGain);
    EXPECT_FLOAT_EQ(GameManager::instance->MoneyMutiplyer, 2.0f) << "nothing before the end";

    // One second of the two second show has run, so 120 more frames leave ample room for the end.
    ASSERT_TRUE(g.StepUntil([&] { return !g.client().isShowing(); }, 120));
    g.Step();
    // The 2 already earned plus the stored 40. The key goes with the payment, which is what stops
    // the same reward from being paid again.
    EXPECT_FLOAT_EQ(GameManager::instance->MoneyMutiplyer, 42.0f);
    EXPECT_FALSE(g.t.store().HasKey("Reward"));
    EXPECT_EQ(g.t.log().Count("Ad Finished, player rewarded"), 1);
    EXPECT_FALSE(g.card().activeSelf());
    EXPECT_GT(g.t.time().time(), before);
    EXPECT_FLOAT_EQ(g.t.engine().mixer().duckGain(), 1.0f);
    // More than three seconds of frames, to catch a second payment.
    g.Step(200);
    EXPECT_FLOAT_EQ(GameManager::instance->MoneyMutiplyer, 42.0f) << "paid once";
}

TEST(Ads, TheInterstitialsSkipControlEndsItAtOnce) {
    AdSession g;
    g.Step(70);
    TheAds(g).PlayAd();
    g.Step();
    ASSERT_TRUE(g.card().activeSelf());
    ASSERT_TRUE(g.Tap("AdSkipButton"));
    // The client is done as soon as the tap returns, but the card needs one more frame to go.
    EXPECT_FALSE(g.client().isShowing());
    g.Step();
    EXPECT_FALSE(g.card().activeSelf());
}

TEST(Ads, AResultThatArrivesAfterTheSceneWentChangesNothing) {
    auto store = std::make_unique<MemoryStore>();
    store->SetFloat("Reward", 40.0f);
    AdSession g(std::move(store));
    g.Step(70);
    TheAds(g).PlayRewardAd();
    ASSERT_TRUE(g.client().isShowing());
    // A reload mid-show (the R key, say): the new scene shows the same card.
    g.t.engine().scenes().LoadScene(0);
    // Lets the reload take effect. The overlay is then looked up anew, so the card checked next
    // belongs to the new scene.
    g.Step(2);
    EXPECT_TRUE(g.card().activeSelf());
    // Set after the reload, on the new scene's manager, so that any payment by the late result
    // would show as a change from 0.
    GameManager::instance->MoneyMutiplyer = 0.0f;
    ASSERT_TRUE(g.StepUntil([&] { return !g.client().isShowing(); }, 200));
    g.Step();
    EXPECT_FLOAT_EQ(GameManager::instance->MoneyMutiplyer, 0.0f);
    EXPECT_FLOAT_EQ(g.t.store().GetFloat("Reward"), 40.0f) << "offered again on the next board";
    EXPECT_EQ(g.t.log().Count("Ad Finished, player rewarded"), 0);
}

TEST(Ads, TheBannerPollsEveryHalfSecondUntilItsPlacementIsReady) {
    // A bare engine with just the two ad objects, so no other part of the game can ask for a
    // banner.
    TestEngine t(nullptr, 1,
                 {.ads = std::make_unique<LocalAdClient>(LocalAdClientDef{.readyDelay = 1.2f}),
                  .games = nullptr});
    t.Load([](Scene& s) {
        s.CreateObject("AdNetworkManager")
            .AddComponent<AdNetworkManager>(AdNetworkIds{.gameID = "1234567",
                                                         .testMode = true,
                                                         .regularPlacementid = "video",
                                                         .rewardedVideoPlacementid = "reward",
                                                         .BannerBeforeGame = "banner"});
        s.CreateObject("Ads").AddComponent<Ads>();
    });
    auto& client = static_cast<LocalAdClient&>(t.engine().ads());
    t.scene().FindObjectOfType<Ads>()->PlayBanner();
    // The position is passed on at the request, before the placement is ready.
    EXPECT_EQ(client.bannerPosition(), BannerPosition::TopCenter);
    EXPECT_FALSE(client.bannerVisible());
    int shownAt = -1;
    // Stops at the first frame with a visible banner. Polls at 0.5 and 1.0 seconds find nothing
    // ready; a check on each frame would already succeed near frame 72. If the banner never comes,
    // -1 stays and fails the comparison.
    for (int frame = 1; frame <= 120 && shownAt < 0; ++frame) {
        t.Step();
        if (client.bannerVisible()) shownAt = frame;
    }
    // Ready at 1.2 s, found by the poll at 1.5 s (frame 90; a frame either side for rounding).
    EXPECT_NEAR(shownAt, 90, 1);
    EXPECT_EQ(client.bannerPlacement(), "banner");
    t.scene().FindObjectOfType<Ads>()->CloseBanner();
    EXPECT_FALSE(client.bannerVisible());
}

TEST(Ads, AReloadedScenesManagerRemovesItselfButAsksTheClientToStartAgain) {
    AdSession g;
    // Kept to compare identity after the reload: the surviving manager must be the same object,
    // not an equal new one.
    AdNetworkManager* first = AdNetworkManager::Instance.get();
    ASSERT_NE(first, nullptr);
    EXPECT_EQ(g.client().initializeCount(), 1);
    EXPECT_EQ(g.client().gameId(), GameSession::SharedContent().services.gameID);
    g.t.engine().scenes().LoadScene(0);
    g.Step(2);
    EXPECT_EQ(AdNetworkManager::Instance.get(), first);
    std::vector<AdNetworkManager*> all;
    g.t.scene().FindObjectsOfType(all, true);
    EXPECT_EQ(all.size(), 1u);
    // One start from the first scene and one from the reload, although the reloaded scene's own
    // manager is gone.
    EXPECT_EQ(g.client().initializeCount(), 2);
}
