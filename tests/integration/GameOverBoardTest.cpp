// Whole runs through the game scene with scripted presses: die, read the board, take or leave
// the offer, continue, and start the next run.
#include <gtest/gtest.h>

#include <algorithm>
#include <functional>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

#include "ball/BallController.h"
#include "game/GameManager.h"
#include "platform/animation/Animator.h"
#include "platform/camera/FollowCamera.h"
#include "platform/physics/CircleCollider2D.h"
#include "platform/services/LocalAdClient.h"
#include "platform/ui/Button.h"
#include "platform/ui/Image.h"
#include "platform/ui/RectTransform.h"
#include "platform/ui/Text.h"
#include "platform/ui/UiSystem.h"
#include "services/Ads.h"
#include "support/GameSession.h"
#include "support/SoundProbe.h"
#include "ui/BoardMoment.h"
#include "ui/MoneyRoll.h"
#include "ui/UiManager.h"

namespace {

/// The whole scene with no orb in the field, so a run hits only what a test puts there.
// No placement is ever ready: the boards here are about the board, not the videos.
struct BoardSession : GameSession {
    explicit BoardSession(std::unique_ptr<KeyValueStore> store = nullptr,
                          ClipLibrary* clips = nullptr)
        : GameSession(std::move(store), 1, GameSession::EmptyField(), clips,
                      {.ads = std::make_unique<LocalAdClient>(LocalAdClientDef{.neverReady = true}),
                       .games = nullptr}) {}
};

std::unique_ptr<MemoryStore> StoreWith(const std::function<void(MemoryStore&)>& fill) {
    auto store = std::make_unique<MemoryStore>();
    fill(*store);
    return store;
}

BallController* Ball(GameSession& g) {
    GameObject* ball = g.t.scene().Find("Ball");
    return ball ? ball->GetComponent<BallController>() : nullptr;
}

UiManager& Ui() { return *UiManager::instance; }

/// Flings the ball to the right, into the border; returns once the game over has happened.
void FlingIntoTheWall(GameSession& g) {
    g.Fling({530.0f, 480.0f});
    ASSERT_TRUE(g.StepUntil([&] { return Ball(g) == nullptr; }, 600)) << "the ball never died";
}

/// An orb in the ball's path to the right-hand border.
void PlaceOrbInThePath(GameSession& g) {
    GameObject& orb = g.t.scene().CreateObject("Orb");
    orb.SetTag("Collectable");
    orb.transform().SetPosition({1.5f, 0.0f, 0.0f});
    orb.AddComponent<CircleCollider2D>(ColliderDef{.isTrigger = true, .radius = 0.3f});
}

/// Presses and releases at the centre of the named button, as a player's tap.
void Tap(GameSession& g, const char* button) {
    Button* b = g.t.engine().ui().FindButton(button);
    ASSERT_NE(b, nullptr) << button << " is not showing";
    const glm::vec2 at = b->GetComponent<RectTransform>()->screenRect().center();
    g.Press(at);
    g.Step();
    g.Release(at);
    g.Step();
}

bool ShownOnBoard(const Ref<GameObject>& o) { return o && o->activeInHierarchy(); }

/// The alpha `o`'s own graphic was last drawn with, its groups' fade included; 0 when it was not
/// drawn at all.
float DrawnAlpha(GameSession& g, const GameObject& o) {
    for (const UiDrawItem& item : g.t.engine().ui().drawList())
        if (&item.rect->gameObject() == &o) return item.graphic->colour().a * item.alpha;
    return 0.0f;
}

UiRect RectOf(const GameObject& o) { return o.GetComponent<RectTransform>()->screenRect(); }

std::string AnimState(const Ref<GameObject>& o) {
    return o->GetComponent<Animator>()->currentState();
}

/// Steps until the scene has been loaded again; returns the seconds of game time it took.
float StepUntilReload(GameSession& g) {
    const int loads = g.t.engine().scenes().loadCount();
    const double from = g.t.time().time();
    EXPECT_TRUE(g.StepUntil([&] { return g.t.engine().scenes().loadCount() > loads; }, 120));
    return static_cast<float>(g.t.time().time() - from);
}

using sound_probe::Playing;
using sound_probe::Tones;

}  // namespace

TEST(GameOverBoard, LevelLinesCompareTheRunWithTheEarlierBest) {
    struct Case {
        bool stored;
        int best;
        int reached;
        bool scoreShown;
        const char* score;
        const char* high;
    };
    const Case cases[] = {
        {false, 0, 1, false, "", "New Highest Level: 1"},    // first run ever
        {true, 1, 1, true, "Level: 1", "Highest level: 1"},  // a tie is not new
        {true, 2, 3, false, "", "New Highest Level: 3"},
        {true, 6, 3, true, "Level: 3", "Highest level: 6"},
    };
    for (const Case& c : cases) {
        BoardSession g(StoreWith([&](MemoryStore& s) {
            s.SetFloat("Reward", 0.0f);
            if (c.stored) s.SetInt("Level", c.best);
        }));
        g.Step();
        GameManager::instance->LevelCount = c.reached;
        FlingIntoTheWall(g);
        EXPECT_EQ(Ui().ScoreText->gameObject().activeSelf(), c.scoreShown) << c.high;
        if (c.scoreShown) {
            EXPECT_EQ(Ui().ScoreText->text(), c.score);
        }
        EXPECT_EQ(Ui().HighScoreText->text(), c.high);
        EXPECT_EQ(Ui().stats_Death->text(), "Deaths: +1");
        EXPECT_EQ(Ui().stats_Orbscollected->text(), "Orbs Collected: +0");
        EXPECT_EQ(Ui().stats_XpCollected->text(), "XP Collected: +0.00") << "always two decimals";
        EXPECT_FALSE(Ui().Gameinfo->activeSelf());
    }
}

TEST(GameOverBoard, TheRevealShowsAGroupEveryThreeTenthsAndEndsWithTheOffer) {
    BoardSession g(StoreWith([](MemoryStore& s) { s.SetFloat("Reward", 40.0f); }));
    g.Step();
    UiManager& ui = Ui();
    for (const Ref<GameObject>* group : {&ui.Statsholder, &ui.LevelHolder, &ui.ChallengeHolder,
                                         &ui.MoneyHolder, &ui.RewardObject, &ui.GameoverPanel})
        EXPECT_FALSE((*group)->activeSelf()) << (*group)->name() << " shows before the game over";

    FlingIntoTheWall(g);
    const double t0 = g.t.time().time();
    // Every text is filled before the first group shows.
    EXPECT_EQ(ui.MoneyEarnedAmount->text(), "$0.00");
    EXPECT_EQ(ui.CurrentAmount->text(), "$0.00");

    const std::function<bool()> steps[] = {
        [&] { return ShownOnBoard(ui.Statsholder); },
        [&] { return AnimState(ui.Statsholder) == "StatsMove"; },
        [&] { return ShownOnBoard(ui.LevelHolder); },
        [&] { return AnimState(ui.LevelHolder) == "LevelMove"; },
        [&] { return ShownOnBoard(ui.ChallengeHolder); },
        [&] { return AnimState(ui.ChallengeHolder) == "ChallengeMove"; },
        [&] { return ShownOnBoard(ui.MoneyHolder) && AnimState(ui.GameoverPanel) == "MoneyUp"; },
        [&] { return AnimState(ui.GameoverPanel) == "MoneyMove"; },
        [&] { return ShownOnBoard(ui.RewardObject); },
    };
    double previous = t0;
    for (size_t i = 0; i < std::size(steps); ++i) {
        ASSERT_TRUE(g.StepUntil(steps[i], 60)) << "step " << i + 1;
        const double at = g.t.time().time() - t0;
        EXPECT_NEAR(at, 0.3 * static_cast<double>(i), 0.02) << "step " << i + 1;
        EXPECT_GE(g.t.time().time(), previous) << "in order";
        previous = g.t.time().time();
        if (i + 1 < std::size(steps)) {
            EXPECT_FALSE(steps[i + 1]()) << "step " << i + 2 << " came with step " << i + 1;
        }
    }
    EXPECT_EQ(ui.RewardAmount->text(), "$40.00");
    EXPECT_FLOAT_EQ(g.t.store().GetFloat("Reward"), 40.0f) << "kept until a video is watched";

    // No rewarded placement is ready: the press asks once and the offer cannot be taken again.
    g.t.log().Clear();
    Tap(g, "RewardButton");
    EXPECT_EQ(g.t.log().Count("Ad is not ready"), 1);
    Button* reward = g.t.engine().ui().FindButton("RewardButton");
    EXPECT_FALSE(reward->interactable());
    Tap(g, "RewardButton");
    EXPECT_EQ(g.t.log().Count("Ad is not ready"), 1);
    EXPECT_FLOAT_EQ(g.t.store().GetFloat("Reward"), 40.0f);
}

TEST(GameOverBoard, AFinishedVideoWhileTheBoardIsOpenRaisesTheMoneyLinesAtOnce) {
    BoardSession g(StoreWith([](MemoryStore& s) {
        s.SetFloat("Reward", 40.0f);
        s.SetFloat("Currency", 10.0f);
    }));
    g.Step();
    FlingIntoTheWall(g);
    ASSERT_TRUE(g.StepUntil([] { return ShownOnBoard(Ui().RewardObject); }, 200));
    Tap(g, "RewardButton");
    // The advertising client would call this when the video has been watched to its end.
    g.t.scene().FindObjectOfType<Ads>()->OnRewardedAdClosed(ShowResult::Finished);
    EXPECT_EQ(Ui().MoneyEarnedAmount->text(), "$40.00");
    EXPECT_EQ(Ui().CurrentMoneyAmount->text(), "$10.00");
    EXPECT_EQ(Ui().CurrentAmount->text(), "$50.00");
    EXPECT_FALSE(g.t.store().HasKey("Reward"));
    EXPECT_FALSE(g.t.engine().ui().FindButton("RewardButton")->interactable());
}

TEST(GameOverBoard, LeavingPaysTheRunInAndTheNextRunStartsWithTheNewBalance) {
    BoardSession g(StoreWith([](MemoryStore& s) {
        s.SetFloat("Reward", 0.0f);
        s.SetFloat("Currency", 10.0f);
    }));
    g.Step();
    PlaceOrbInThePath(g);
    Ref<GameManager> first = GameManager::instance;
    g.Fling({530.0f, 480.0f});
    // What the orb's own burst would have added to the run's money.
    first->MoneyMutiplyer = 2.5f;
    ASSERT_TRUE(g.StepUntil([&] { return Ball(g) == nullptr; }, 600));
    EXPECT_EQ(first->orbs, 1) << "the ball went through the orb";

    EXPECT_EQ(Ui().MoneyEarnedAmount->text(), "$2.50");
    EXPECT_EQ(Ui().CurrentMoneyAmount->text(), "$10.00") << "before the payout";
    EXPECT_EQ(Ui().CurrentAmount->text(), "$12.50");
    EXPECT_FLOAT_EQ(g.t.store().GetFloat("Currency"), 10.0f)
        << "nothing paid while the board is up";

    g.Step(30);
    Tap(g, "ContinueButton");
    EXPECT_FLOAT_EQ(g.t.store().GetFloat("Currency"), 12.5f);
    EXPECT_EQ(AnimState(Ui().GameoverPanel), "GameOverClose");
    ASSERT_TRUE(g.StepUntil([] { return AnimState(Ui().Fader) == "FadeIn"; }, 60));
    auto* camera = g.t.scene().FindObjectOfType<FollowCamera>();
    EXPECT_EQ(camera->follow(), &g.t.scene().Find("CamStartPoint")->transform())
        << "the camera went back to its start point before the fade";
    StepUntilReload(g);

    g.Step();
    EXPECT_FALSE(first) << "a fresh game manager for the next run";
    EXPECT_EQ(GameManager::instance->MoneyMutiplyer, 0.0f);
    EXPECT_EQ(Ui().CurrencyText->text(), "$12.50");
    EXPECT_FALSE(Ui().GameoverPanel->activeSelf());
    EXPECT_TRUE(Ui().GameStartPanel->activeSelf());
    ASSERT_NE(Ball(g), nullptr);

    // The second run hits nothing: its board starts from the paid-in balance and pays nothing.
    FlingIntoTheWall(g);
    EXPECT_EQ(Ui().CurrentMoneyAmount->text(), "$12.50");
    EXPECT_EQ(Ui().stats_Death->text(), "Deaths: +2") << "totals since the app started";
    EXPECT_EQ(Ui().stats_Orbscollected->text(), "Orbs Collected: +1");
    Tap(g, "ContinueButton");
    StepUntilReload(g);
    EXPECT_FLOAT_EQ(g.t.store().GetFloat("Currency"), 12.5f);
}

TEST(GameOverBoard, ARunWithNoOrbHitShowsItsMoneyButPaysNothing) {
    BoardSession g(StoreWith([](MemoryStore& s) {
        s.SetFloat("Reward", 0.0f);
        s.SetFloat("Currency", 10.0f);
    }));
    g.Step();
    GameManager::instance->MoneyMutiplyer = 3.0f;  // a level-up with no orb hit
    FlingIntoTheWall(g);
    EXPECT_EQ(Ui().MoneyEarnedAmount->text(), "$3.00");
    EXPECT_EQ(Ui().CurrentAmount->text(), "$13.00");
    Tap(g, "ContinueButton");
    const float seconds = StepUntilReload(g);
    EXPECT_GE(seconds, 0.45f);
    EXPECT_LE(seconds, 0.6f) << "about half a second from the press to the reload";
    EXPECT_FLOAT_EQ(g.t.store().GetFloat("Currency"), 10.0f);
}

TEST(GameOverBoard, ASecondContinuePressDuringTheClosingPaysNothingMore) {
    BoardSession g(StoreWith([](MemoryStore& s) { s.SetFloat("Reward", 0.0f); }));
    g.Step();
    FlingIntoTheWall(g);
    GameManager::instance->orbs = 2;
    GameManager::instance->MoneyMutiplyer = 5.0f;
    Tap(g, "ContinueButton");
    Tap(g, "ContinueButton");
    StepUntilReload(g);
    EXPECT_FLOAT_EQ(g.t.store().GetFloat("Currency"), 5.0f);
}

TEST(GameOverBoard, AZeroRewardIsDeletedAtTheEndOfTheRevealAndKeptWhenTheBoardIsLeftEarly) {
    struct Case {
        float reward;
        float leaveAfter;  // seconds after the game over; 0: stay to the end of the reveal
        bool keyAfter;
    };
    const Case cases[] = {
        {0.0f, 0.0f, false},
        {0.0f, 1.0f, true},
        // Left after the money showed but before the offer: the offer never comes.
        {0.0f, 2.1f, true},
        {40.0f, 2.1f, true},
    };
    for (const Case& c : cases) {
        BoardSession g(StoreWith([&](MemoryStore& s) { s.SetFloat("Reward", c.reward); }));
        g.Step();
        FlingIntoTheWall(g);
        const double t0 = g.t.time().time();
        bool offered = false;
        const auto watch = [&] { offered = offered || ShownOnBoard(Ui().RewardObject); };
        if (c.leaveAfter == 0.0f) {
            g.Step(160);
            EXPECT_FALSE(Ui().RewardObject->activeSelf()) << "no offer of nothing";
            EXPECT_FALSE(g.t.store().HasKey("Reward"));
            continue;
        }
        g.StepUntil([&] {
            watch();
            return g.t.time().time() - t0 >= static_cast<double>(c.leaveAfter);
        });
        Tap(g, "ContinueButton");
        g.StepUntil([&] {
            watch();
            return g.t.engine().scenes().loadCount() > 1;
        });
        g.Step(2);  // the next run's reward draw has had its chance
        EXPECT_FALSE(offered) << c.reward << " left at " << c.leaveAfter;
        EXPECT_EQ(g.t.store().HasKey("Reward"), c.keyAfter) << c.leaveAfter;
        EXPECT_FLOAT_EQ(g.t.store().GetFloat("Reward"), c.reward) << "no new draw";
    }
}

TEST(GameOverBoard, ChallengeProgressIsCappedAtTheTargetAndNoTargetLeavesTheBarEmpty) {
    struct Case {
        int progress;
        int target;  // 0: no challenge left to report (the ladder climbed to its end)
        const char* value;
        float fill;
    };
    const Case cases[] = {
        {12, 10, "10 / 10", 1.0f},
        {10, 10, "10 / 10", 1.0f},
        {4, 10, "4 / 10", 0.4f},
        {3, 0, "0 / 0", 0.0f},
    };
    for (const Case& c : cases) {
        BoardSession g(StoreWith([&](MemoryStore& s) {
            s.SetFloat("Reward", 0.0f);
            s.SetInt("Challenge_Progression", c.progress);
            if (!c.target)
                s.SetInt("Challenge",
                         static_cast<int>(GameSession::SharedContent().challenges.size()));
        }));
        g.Step();
        if (c.target) Ui().ChallengeUpdate("Hit orbs", std::to_string(c.progress), c.target);
        FlingIntoTheWall(g);
        EXPECT_EQ(Ui().challenge_Value_Gameover->text(), c.value);
        EXPECT_EQ(Ui().challenge_Name_Gameover->text(), c.target ? "Hit orbs" : "");
        EXPECT_FLOAT_EQ(Ui().ChallengeBar_Gameover->fillAmount(), c.fill) << c.value;

        // With nothing to report the card still has its turn, but shows nothing: no empty
        // name over "0 / 0" and an empty bar.
        ASSERT_TRUE(g.StepUntil([] { return ShownOnBoard(Ui().MoneyHolder); }, 200));
        g.Step(60);  // the money card settled too
        const GameObject& card = *Ui().ChallengeHolder;
        EXPECT_TRUE(card.activeSelf()) << "revealed when the board says";
        const bool drawn = c.target != 0;
        EXPECT_EQ(DrawnAlpha(g, card) > 0.0f, drawn) << c.value;
        EXPECT_EQ(DrawnAlpha(g, Ui().challenge_Value_Gameover->gameObject()) > 0.0f, drawn);
        EXPECT_EQ(DrawnAlpha(g, Ui().ChallengeBar_Gameover->gameObject()) > 0.0f, c.fill > 0.0f);
        // A hidden card leaves no hole: the money card comes right under the statistics, as
        // far below them as they are below the level card.
        const float levelToStats =
            RectOf(*Ui().LevelHolder).min.y - RectOf(*Ui().Statsholder).max.y;
        const float above = drawn ? RectOf(card).min.y : RectOf(*Ui().Statsholder).min.y;
        EXPECT_NEAR(above - RectOf(*Ui().MoneyHolder).max.y, levelToStats, 0.5f) << c.value;
    }
}

TEST(GameOverBoard, TheLevelCardClosesUpAroundTheLinesItShows) {
    // 0: no best yet, so the run is a new best and its level line hides; 5: an earlier best.
    float heights[2] = {};
    for (int best : {0, 5}) {
        BoardSession g(StoreWith([&](MemoryStore& s) {
            s.SetFloat("Reward", 0.0f);
            if (best) s.SetInt("Level", best);
        }));
        g.Step();
        FlingIntoTheWall(g);
        ASSERT_TRUE(g.StepUntil([] { return ShownOnBoard(Ui().ChallengeHolder); }, 200));
        const UiRect card = RectOf(*Ui().LevelHolder);
        const UiRect high = RectOf(Ui().HighScoreText->gameObject());
        heights[best ? 1 : 0] = card.size().y;
        if (best) {
            EXPECT_GT(RectOf(Ui().ScoreText->gameObject()).min.y, high.max.y) << "level over best";
        } else {
            EXPECT_FALSE(Ui().ScoreText->gameObject().activeSelf());
            const UiRect hero = RectOf(*g.t.scene().Find("LevelHeroRow"));
            EXPECT_LE(high.max.y, hero.min.y) << "the one line under the hero number";
        }
        EXPECT_GE(high.min.y, card.min.y);
        EXPECT_LE(high.max.y, card.max.y);
    }
    EXPECT_LT(heights[0], heights[1] * 0.85f) << "one line needs a smaller card than two";
}

TEST(GameOverBoard, TheDeathFlashesOnTheFieldBeforeTheBoardFadesIn) {
    BoardSession g(StoreWith([](MemoryStore& s) { s.SetFloat("Reward", 0.0f); }));
    g.Step();
    FlingIntoTheWall(g);
    // The frame of the death has been drawn: the board is open but nothing of it shows yet.
    const GameObject& sheet = *Ui().GameoverPanel;
    const GameObject& flash = *g.t.scene().Find("DeathFlash");
    const GameObject& title = *g.t.scene().Find("GameoverTitle");
    ASSERT_TRUE(sheet.activeSelf());
    EXPECT_EQ(DrawnAlpha(g, sheet), 0.0f);
    EXPECT_EQ(DrawnAlpha(g, title), 0.0f);
    const float flashPeak = DrawnAlpha(g, flash);
    EXPECT_GT(flashPeak, 0.1f);

    // Then, frame by frame: the dimming waits for the flash, and rises over a fade.
    int dark = 0, rising = 0;
    float last = 0.0f, flashWhenDimming = -1.0f;
    const float full = sheet.GetComponent<Image>()->colour().a;
    for (int frame = 0; frame < 60; ++frame) {
        g.Step();
        const float now = DrawnAlpha(g, sheet);
        EXPECT_GE(now, last) << "frame " << frame;
        if (now == 0.0f) ++dark;
        if (now > 0.0f && now < full * 0.999f) ++rising;
        if (now > 0.0f && flashWhenDimming < 0.0f) flashWhenDimming = DrawnAlpha(g, flash);
        last = now;
    }
    EXPECT_GE(dark, 5) << "a beat of the burst on the undimmed field";
    EXPECT_GE(rising, 12) << "a fade, not a jump";
    EXPECT_FLOAT_EQ(last, full);
    EXPECT_FLOAT_EQ(DrawnAlpha(g, title), 1.0f);
    EXPECT_LT(flashWhenDimming, 0.5f * flashPeak)
        << "the flash is mostly over when the board comes";
    EXPECT_EQ(DrawnAlpha(g, flash), 0.0f);
}

TEST(GameOverBoard, NothingThatCoversTheScreenChangesColourDuringTheReveal) {
    // Even a run that earned nothing once washed the whole screen green as its money showed.
    BoardSession g(StoreWith([](MemoryStore& s) { s.SetFloat("Reward", 0.0f); }));
    g.Step();
    FlingIntoTheWall(g);
    const glm::vec2 screen(g.t.engine().ui().screenSize());
    const auto coversScreen = [&](const UiDrawItem& item) {
        const glm::vec2 size = item.rect->screenRect().size();
        return size.x >= screen.x * 0.99f && size.y >= screen.y * 0.99f;
    };
    // Each one's colour when it is first drawn.
    std::vector<std::pair<const Graphic*, glm::vec3>> first;
    bool moneyFlushed = false;
    const glm::vec4 moneyCard = Ui().MoneyHolder->GetComponent<Image>()->colour();
    for (int frame = 0; frame < 170; ++frame) {  // the reveal ends 2.4 s in
        g.Step();
        for (const UiDrawItem& item : g.t.engine().ui().drawList()) {
            if (!coversScreen(item)) continue;
            const glm::vec3 colour(item.graphic->colour());
            const auto known = std::find_if(first.begin(), first.end(),
                                            [&](const auto& f) { return f.first == item.graphic; });
            if (known == first.end()) {
                first.emplace_back(item.graphic, colour);
                continue;
            }
            EXPECT_EQ(colour, known->second)
                << item.rect->gameObject().name() << " changes colour at frame " << frame;
        }
        const glm::vec4 now = Ui().MoneyHolder->GetComponent<Image>()->colour();
        moneyFlushed = moneyFlushed || glm::vec3(now) != glm::vec3(moneyCard);
    }
    EXPECT_GE(first.size(), 2u) << "the flash and the sheet were seen";
    EXPECT_TRUE(moneyFlushed) << "the money's arrival still shows, on its own card";
}

TEST(GameOverBoard, ARealNewBestIsCelebratedWhenTheLevelCardLands) {
    struct Case {
        bool stored;
        int best;
        int reached;
        bool celebrates;
    };
    const Case cases[] = {
        {false, 0, 1, false},  // every first run reaches level 1: nothing beaten
        {false, 0, 3, true},  {true, 3, 3, false},  // a tie is not new
        {true, 2, 3, true},   {true, 6, 3, false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << "best " << c.best << ", reached " << c.reached);
        BoardSession g(StoreWith([&](MemoryStore& s) {
                           s.SetFloat("Reward", 0.0f);
                           if (c.stored) s.SetInt("Level", c.best);
                       }),
                       &Tones());
        g.Step();
        GameManager::instance->LevelCount = c.reached;
        FlingIntoTheWall(g);
        BoardMoment& moment = *Ui().GameoverPanel->GetComponent<BoardMoment>();
        EXPECT_EQ(moment.HeroLevel->text(), std::to_string(c.reached));
        ASSERT_TRUE(g.StepUntil([&] { return AnimState(Ui().LevelHolder) == "LevelMove"; }, 90));
        g.Step();
        EXPECT_EQ(moment.celebrated(), c.celebrates);
        EXPECT_EQ(moment.NewBestRibbon->activeInHierarchy(), c.celebrates);
        EXPECT_EQ(Playing("NewBest"), c.celebrates);
    }
}

TEST(GameOverBoard, TheMoneyCountsUpOnItsCardWhileItsLinesHoldTheAmounts) {
    BoardSession g(StoreWith([](MemoryStore& s) {
                       s.SetFloat("Reward", 40.0f);
                       s.SetFloat("Currency", 10.0f);
                   }),
                   &Tones());
    g.Step();
    GameManager::instance->MoneyMutiplyer = 6.0f;
    FlingIntoTheWall(g);
    UiManager& ui = Ui();
    BoardMoment& moment = *ui.GameoverPanel->GetComponent<BoardMoment>();
    ASSERT_TRUE(g.StepUntil([&] { return ShownOnBoard(ui.MoneyHolder); }, 150));
    g.Step(3);
    // The lines say the amounts the whole time; the twins drawn over them count.
    EXPECT_EQ(ui.MoneyEarnedAmount->text(), "$6.00");
    EXPECT_EQ(ui.CurrentAmount->text(), "$16.00");
    ASSERT_TRUE(moment.EarnedRoll->rolling());
    EXPECT_GT(moment.EarnedRoll->shown(), 0.0f);
    EXPECT_LT(moment.EarnedRoll->shown(), 6.0f);
    EXPECT_GT(moment.TotalRoll->shown(), 10.0f);
    EXPECT_LT(moment.TotalRoll->shown(), 16.0f);
    EXPECT_EQ(DrawnAlpha(g, ui.MoneyEarnedAmount->gameObject()), 0.0f) << "the twin stands in";

    ASSERT_TRUE(g.StepUntil([&] { return !moment.TotalRoll->rolling(); }, 60));
    g.Step();
    EXPECT_FALSE(moment.EarnedRoll->Twin->gameObject().activeSelf());
    EXPECT_GT(DrawnAlpha(g, ui.MoneyEarnedAmount->gameObject()), 0.9f) << "the line is back";

    // The video's money lands: the lines change at once, the count goes on from $16 with a
    // fanfare.
    ASSERT_TRUE(g.StepUntil([&] { return ShownOnBoard(ui.RewardObject); }, 60));
    EXPECT_FALSE(Playing("RewardFanfare"));
    Tap(g, "RewardButton");
    g.t.scene().FindObjectOfType<Ads>()->OnRewardedAdClosed(ShowResult::Finished);
    EXPECT_EQ(ui.CurrentAmount->text(), "$56.00");
    g.Step();
    EXPECT_TRUE(Playing("RewardFanfare"));
    ASSERT_TRUE(moment.TotalRoll->rolling());
    EXPECT_GT(moment.TotalRoll->shown(), 16.0f);
    EXPECT_LT(moment.TotalRoll->shown(), 56.0f);
    ASSERT_TRUE(g.StepUntil([&] { return !moment.TotalRoll->rolling(); }, 60));
    EXPECT_FLOAT_EQ(moment.TotalRoll->shown(), 56.0f);
}
