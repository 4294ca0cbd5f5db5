// The board is a dark translucent sheet over the field with four cards (level, statistics,
// challenge, money) that arrive one after another, the reward offer and the continue button.
// It fades in after the ball's death has flashed on the field. The cards of lines close up
// around the lines they show. Positions are canvas units from the centre of the 1080 × 1920
// reference area, y up.
//
// [SECTION] Parts
// [SECTION] Board
// [SECTION] Challenge display
// [SECTION] Fader
#include "scene/GameOverBoardBuilder.h"

#include <string>
#include <utility>
#include <vector>

#include "economy/ChallengeManager.h"
#include "platform/animation/Animator.h"
#include "platform/scene/Scene.h"
#include "platform/ui/Button.h"
#include "platform/ui/Canvas.h"
#include "platform/ui/CanvasGroup.h"
#include "platform/ui/Image.h"
#include "platform/ui/RectTransform.h"
#include "platform/ui/Text.h"
#include "platform/ui/VerticalLayout.h"
#include "scene/UiKit.h"
#include "ui/BoardMoment.h"
#include "ui/CardColumn.h"
#include "ui/DeathBeat.h"
#include "ui/MoneyRoll.h"
#include "ui/UiManager.h"

namespace {

constexpr glm::vec4 kBackdrop = UiKit::kBackdrop;
constexpr glm::vec4 kCard = UiKit::kCard;
constexpr glm::vec4 kGold = UiKit::kGold;
constexpr glm::vec4 kGreen{0.45f, 0.92f, 0.58f, 1.0f};
// A rule in the dim text colour, faint.
constexpr glm::vec4 kRule{UiKit::kDimText.x, UiKit::kDimText.y, UiKit::kDimText.z, 0.35f};
constexpr glm::vec4 kBarBack{0.18f, 0.20f, 0.36f, 1.0f};
constexpr glm::vec4 kBarFill{0.40f, 0.72f, 1.0f, 1.0f};
constexpr glm::vec4 kContinue = UiKit::kAccent;
// The money card as the money lands in it: the card's own colour warmed toward green.
constexpr glm::vec4 kMoneyFlush{0.08f, 0.24f, 0.17f, kCard.w};
constexpr glm::vec4 kReward{1.0f, 0.76f, 0.22f, 1.0f};
constexpr glm::vec4 kOnReward{0.14f, 0.09f, 0.02f, 1.0f};
// The death's flash over the field: a hot red pulse, which tints the field without greying it.
constexpr glm::vec4 kFlash{1.0f, 0.28f, 0.22f, 0.0f};

constexpr float kCardWidth = 940.0f;
// The column of cards: the first one's top, under the title, and the gap between two.
constexpr float kColumnTop = 740.0f;
constexpr float kCardSpacing = 36.0f;
// A card arrives this far below its place and this much smaller, then settles.
constexpr glm::vec2 kArrivalOffset{0.0f, -60.0f};
constexpr float kArrivalScale = 0.94f;

// [SECTION] Parts

/// Canvas units from the centre of the parent (the lines of a card: placed by its layout).
RectDef At(glm::vec2 size, glm::vec2 position = {0.0f, 0.0f}) {
    return UiKit::At(glm::vec2(0.5f), size, position);
}

Image& Card(GameObject& o, glm::vec4 colour = kCard) { return UiKit::Card(o, colour); }

/// A card settling from its arrival look into its place, wherever the column put it; `child`
/// names the card when the animation player is not on the card itself.
std::vector<Tween> Arrival(const std::string& child = {}) {
    return {{.property = TweenProperty::Position,
             .to = glm::vec4(-kArrivalOffset, 0, 0),
             .ease = Ease::Out,
             .relative = true,
             .child = child},
            {.property = TweenProperty::Scale,
             .from = glm::vec4(kArrivalScale, kArrivalScale, 1, 0),
             .to = glm::vec4(1, 1, 1, 0),
             .ease = Ease::Out,
             .child = child},
            {.property = TweenProperty::Alpha,
             .from = glm::vec4(0.5f),
             .to = glm::vec4(kCard.a),
             .ease = Ease::Out,
             .child = child}};
}

/// A board group: an inactive card, smaller and fainter, that waits below the place the
/// board's column gives it and settles there in `state` (no state: the board's own player
/// moves it).
GameObject& Holder(Scene& scene, GameObject& board, std::string name, const char* state,
                   glm::vec2 size) {
    GameObject& holder = UiKit::Element(scene, board, std::move(name), At(size));
    Card(holder).SetAlpha(0.5f);
    holder.transform().SetLocalScale({kArrivalScale, kArrivalScale, 1.0f});
    if (state)
        holder.AddComponent<Animator>().AddState(
            {.name = state, .duration = 0.35f, .tweens = Arrival()});
    holder.SetActive(false);
    return holder;
}

/// A card of lines stacked from its top: it fits its height to the lines that show, centred
/// at its place, and does not show with none.
void Lines(GameObject& card, float spacing, float padding) {
    card.AddComponent<VerticalLayout>(
        VerticalLayoutDef{.spacing = spacing, .paddingTop = padding, .paddingBottom = padding});
}

Button& ButtonObject(Scene& scene, GameObject& parent, std::string name, RectDef rect,
                     glm::vec4 colour) {
    return UiKit::ButtonObject(scene, parent, std::move(name), rect, colour);
}

// [SECTION] Board

void BuildLevelCard(Scene& scene, GameObject& board, UiManager& ui, BoardMoment& moment) {
    // The level reached as a hero number over the two lines; a new best hides the level line
    // and the card closes up around the number and the best.
    GameObject& level = Holder(scene, board, "LevelHolder", "LevelMove", {kCardWidth, 390});
    Lines(level, 10, 22);
    GameObject& hero = UiKit::Element(scene, level, "LevelHeroRow", At({860, 170}));
    UiKit::Label(scene, hero, "LevelHeroCaption", At({200, 50}, {-250, 20}), "LEVEL", 44,
                 UiKit::kDimText, Alignment::MiddleRight);
    moment.HeroLevel = &UiKit::Label(scene, hero, "LevelHero", At({300, 170}), "1", 168, kGold);
    // The ribbon waits beside the number and pops when the card lands on a real new best.
    GameObject& ribbon = UiKit::Element(scene, hero, "NewBestRibbon", At({260, 84}, {290, 30}));
    Card(ribbon, kGold);
    UiKit::Label(scene, ribbon, "NewBestLabel", RectDef::Stretch(), "NEW BEST!", 44, kOnReward);
    ribbon.SetActive(false);
    moment.NewBestRibbon = &ribbon;
    ui.ScoreText = &UiKit::Label(scene, level, "ScoreText", At({860, 80}), "Level: 1", 60);
    ui.HighScoreText = &UiKit::Label(scene, level, "HighScoreText", At({860, 70}), "", 52, kGold);
    ui.LevelHolder = &level;
    moment.LevelCard = level.GetComponent<RectTransform>();
}

void BuildStatsCard(Scene& scene, GameObject& board, UiManager& ui) {
    GameObject& stats = Holder(scene, board, "Statsholder", "StatsMove", {kCardWidth, 290});
    Lines(stats, 9, 22);
    const auto line = [&](const char* name, const char* text) {
        return &UiKit::Label(scene, stats, name, At({840, 76}), text, 50, UiKit::kText,
                             Alignment::MiddleLeft);
    };
    ui.stats_Death = line("stats_Death", "Deaths: +0");
    ui.stats_Orbscollected = line("stats_Orbscollected", "Orbs Collected: +0");
    ui.stats_XpCollected = line("stats_XpCollected", "XP Collected: +0.00");
    ui.Statsholder = &stats;
}

void BuildChallengeCard(Scene& scene, GameObject& board, UiManager& ui) {
    // With no challenge to report the UI manager hides the lines, and the card goes with them.
    GameObject& challenge =
        Holder(scene, board, "ChallengeHolder", "ChallengeMove", {kCardWidth, 260});
    Lines(challenge, 8, 28);
    ui.challenge_Name_Gameover =
        &UiKit::Label(scene, challenge, "challenge_Name_Gameover", At({860, 76}), "", 50);
    ui.challenge_Value_Gameover = &UiKit::Label(scene, challenge, "challenge_Value_Gameover",
                                                At({860, 66}), "0 / 0", 44, UiKit::kDimText);
    GameObject& track = UiKit::Element(scene, challenge, "ChallengeBarTrack", At({820, 40}));
    track.AddComponent<Image>(ImageDef{.colour = kBarBack, .raycastTarget = false});
    GameObject& bar = UiKit::Element(scene, track, "ChallengeBar_Gameover", RectDef::Stretch());
    ui.ChallengeBar_Gameover =
        &bar.AddComponent<Image>(ImageDef{.colour = kBarFill,
                                          .type = ImageType::Filled,
                                          .fillMethod = FillMethod::Horizontal,
                                          .fillAmount = 0.0f,
                                          .raycastTarget = false});
    ui.ChallengeHolder = &challenge;
}

void BuildMoneyCard(Scene& scene, GameObject& board, UiManager& ui, BoardMoment& moment) {
    // No animation of its own: the board's "MoneyUp" and "MoneyMove" bring it in.
    GameObject& money = Holder(scene, board, "MoneyHolder", nullptr, {kCardWidth, 310});
    const auto row = [&](const char* caption, const char* name, float y, float size,
                         glm::vec4 colour) {
        UiKit::Label(scene, money, std::string(name) + "Caption", At({400, 80}, {-220, y}), caption,
                     46, UiKit::kDimText, Alignment::MiddleLeft);
        return &UiKit::Label(scene, money, name, At({400, 80}, {220, y}), "$0.00", size, colour,
                             Alignment::MiddleRight);
    };
    ui.MoneyEarnedAmount = row("Earned this run", "MoneyEarnedAmount", 95, 52, kGreen);
    ui.CurrentMoneyAmount = row("Balance", "CurrentMoneyAmount", 15, 52, UiKit::kText);
    UiKit::Element(scene, money, "MoneyRule", At({840, 4}, {0, -40}))
        .AddComponent<Image>(ImageDef{.colour = kRule, .raycastTarget = false});
    ui.CurrentAmount = row("New balance", "CurrentAmount", -95, 64, kGold);
    ui.MoneyHolder = &money;
    moment.EarnedRoll = &UiKit::Rolling(scene, *ui.MoneyEarnedAmount);
    moment.TotalRoll = &UiKit::Rolling(scene, *ui.CurrentAmount);
    moment.MoneyCard = money.GetComponent<Image>();
}

/// Small bright pieces that burst from the level card on a new best; the board's moment
/// throws them.
void BuildConfetti(Scene& scene, GameObject& board, BoardMoment& moment) {
    constexpr glm::vec4 kColours[] = {kGold, UiKit::kAccent, kGreen, {1.0f, 0.45f, 0.62f, 1.0f}};
    constexpr int kPieces = 28;
    GameObject& confetti = UiKit::Element(scene, board, "Confetti", At({10, 10}));
    for (int i = 0; i < kPieces; ++i) {
        const glm::vec2 size = i % 3 == 0 ? glm::vec2(22, 22) : glm::vec2(14, 30);
        GameObject& piece = UiKit::Element(scene, confetti, "ConfettiPiece", At(size));
        moment.ConfettiPieces.emplace_back(&piece.AddComponent<Image>(
            ImageDef{.colour = kColours[i % 4],
                     .sprite = {i % 3 == 0 ? BuiltinShapes::kCircle : BuiltinShapes::kRoundedSquare,
                                nullptr},
                     .raycastTarget = false}));
    }
    confetti.SetActive(false);
    moment.Confetti = &confetti;
}

void BuildButtons(Scene& scene, GameObject& board, UiManager& ui) {
    const Ref<UiManager> manager(&ui);

    // The offer sits above the continue button; the UI manager hides it before the first frame
    // and shows it at the end of the reveal when a reward was drawn.
    GameObject& offer = UiKit::Element(scene, board, "RewardObject", At({760, 120}, {0, -715}));
    Button& reward = ButtonObject(scene, offer, "RewardButton", RectDef::Stretch(), kReward);
    reward.AddListener([manager, self = Ref<Button>(&reward)] {
        if (manager && self) manager->RewardButton(*self);
    });
    GameObject& face = reward.gameObject();
    UiKit::Label(scene, face, "RewardCaption", At({440, 80}, {-140, 0}), "Watch a video for", 44,
                 kOnReward, Alignment::MiddleLeft);
    ui.RewardAmount = &UiKit::Label(scene, face, "RewardAmount", At({260, 90}, {230, 0}), "$0.00",
                                    58, kOnReward, Alignment::MiddleRight);
    ui.RewardObject = &offer;

    Button& next =
        ButtonObject(scene, board, "ContinueButton", At({620, 130}, {0, -865}), kContinue);
    next.AddListener([manager] {
        if (manager) manager->CloseGameOverPanel();
    });
    UiKit::Label(scene, next.gameObject(), "ContinueLabel", RectDef::Stretch(), "Continue", 62);
}

void BuildBoard(Scene& scene, GameObject& canvas, UiManager& ui) {
    // Under the board, over the field: lit for a moment when the ball dies.
    GameObject& flash = UiKit::Element(scene, canvas, "DeathFlash", RectDef::Stretch());
    Image& flashImage =
        flash.AddComponent<Image>(ImageDef{.colour = kFlash, .raycastTarget = false});

    GameObject& board = UiKit::Element(scene, canvas, "GameoverPanel", RectDef::Stretch());
    // The sheet catches the pointer, so no press on the board reaches the field below.
    board.AddComponent<Image>(ImageDef{.colour = kBackdrop});
    auto& beat = board.AddComponent<DeathBeat>();
    beat.Flash = &flashImage;
    beat.Board = &board.AddComponent<CanvasGroup>(0.0f);
    auto& animator = board.AddComponent<Animator>();
    // The money card rises into its place, done before "MoneyMove" 0.3 s later; then the card,
    // and only the card, flushes green with a small swell as the money lands.
    animator.AddState({.name = "MoneyUp", .duration = 0.28f, .tweens = Arrival("MoneyHolder")});
    animator.AddState({.name = "MoneyMove",
                       .duration = 0.5f,
                       .tweens = {{.property = TweenProperty::Colour,
                                   .from = kCard,
                                   .to = kMoneyFlush,
                                   .pingPong = true,
                                   .child = "MoneyHolder"},
                                  {.property = TweenProperty::Scale,
                                   .from = glm::vec4(1, 1, 1, 0),
                                   .to = glm::vec4(1.03f, 1.03f, 1, 0),
                                   .pingPong = true,
                                   .child = "MoneyHolder"}}});
    // The board folds into its centre and the sheet clears before the fader takes over.
    animator.AddState(
        {.name = "GameOverClose",
         .duration = 0.3f,
         .tweens = {
             {.property = TweenProperty::Scale, .to = glm::vec4(0, 0, 1, 0), .ease = Ease::In},
             {.property = TweenProperty::Alpha, .to = glm::vec4(0.0f)}}});

    auto& moment = board.AddComponent<BoardMoment>();
    UiKit::Label(scene, board, "GameoverTitle", At({1000, 110}, {0, 815}), "Game Over", 92);
    BuildLevelCard(scene, board, ui, moment);
    BuildStatsCard(scene, board, ui);
    BuildChallengeCard(scene, board, ui);
    BuildMoneyCard(scene, board, ui, moment);
    auto& column = board.AddComponent<CardColumn>();
    for (const Ref<GameObject>* card :
         {&ui.LevelHolder, &ui.Statsholder, &ui.ChallengeHolder, &ui.MoneyHolder})
        column.Cards.emplace_back((*card)->GetComponent<RectTransform>());
    column.Top = kColumnTop;
    column.Spacing = kCardSpacing;
    column.ArrivalOffset = kArrivalOffset;
    BuildButtons(scene, board, ui);
    BuildConfetti(scene, board, moment);
    board.SetActive(false);
    ui.GameoverPanel = &board;
}

// [SECTION] Challenge display

void BuildChallengeDisplay(Scene& scene, GameObject& parent, UiManager& ui,
                           ChallengeManager& challenges) {
    // Below the ball's start point and above the start hint.
    GameObject& panel = UiKit::Element(scene, parent, "ChallengePanel", At({860, 230}, {0, -300}));
    Card(panel, {kCard.r, kCard.g, kCard.b, 0.85f});
    auto& animator = panel.AddComponent<Animator>();
    // The panel folds shut and opens again vertically; the tick gets a short pulse.
    animator.AddState(
        {.name = "CM_Close",
         .duration = 0.3f,
         .tweens = {
             {.property = TweenProperty::Scale, .to = glm::vec4(1, 0, 1, 0), .ease = Ease::In}}});
    animator.AddState(
        {.name = "CM_Open",
         .duration = 0.3f,
         .tweens = {
             {.property = TweenProperty::Scale, .to = glm::vec4(1, 1, 1, 0), .ease = Ease::Out}}});
    animator.AddState({.name = "Cm_Tick",
                       .duration = 0.5f,
                       .tweens = {{.property = TweenProperty::Scale,
                                   .from = glm::vec4(1, 1, 1, 0),
                                   .to = glm::vec4(1.08f, 1.08f, 1, 0),
                                   .pingPong = true}}});

    // The texts and the bar on the right, the shape the challenge unlocks on the left.
    GameObject& container = UiKit::Element(scene, panel, "ChallengeContainer", RectDef::Stretch());
    UiKit::Label(scene, container, "ChallengeCaption", At({600, 44}, {70, 78}), "CHALLENGE", 34,
                 UiKit::kDimText, Alignment::MiddleLeft);
    ui.challenge_Name = &UiKit::Label(scene, container, "challenge_Name", At({600, 64}, {70, 26}),
                                      "", 48, UiKit::kText, Alignment::MiddleLeft);
    ui.challenge_Value =
        &UiKit::Label(scene, container, "challenge_Value", At({600, 56}, {70, -30}), "", 42, kGold,
                      Alignment::MiddleLeft);
    GameObject& track =
        UiKit::Element(scene, container, "ChallengeBarTrack", At({600, 26}, {70, -80}));
    track.AddComponent<Image>(ImageDef{.colour = kBarBack,
                                       .sprite = {BuiltinShapes::kRoundedSquare, nullptr},
                                       .raycastTarget = false});
    GameObject& bar = UiKit::Element(scene, track, "ChallengeBar", RectDef::Stretch());
    challenges.ChallengeBar =
        &bar.AddComponent<Image>(ImageDef{.colour = kBarFill,
                                          .sprite = {BuiltinShapes::kRoundedSquare, nullptr},
                                          .type = ImageType::Filled,
                                          .fillMethod = FillMethod::Horizontal,
                                          .fillAmount = 0.0f,
                                          .raycastTarget = false});
    GameObject& prize = UiKit::Element(scene, container, "UnlockFrame", At({150, 150}, {-330, 0}));
    Card(prize, kBarBack);
    GameObject& icon = UiKit::Element(scene, prize, "UnlockIcon", At({96, 96}, {0, 0}));
    challenges.UnlockIcon =
        &icon.AddComponent<Image>(ImageDef{.colour = kGold, .raycastTarget = false});
    ui.ChallengeContainer = &container;

    GameObject& tick = UiKit::Element(scene, panel, "ChallengeTick", RectDef::Stretch());
    // A star, not a check: on a first start nothing is done yet, a challenge is on offer.
    tick.AddComponent<Text>(
        TextDef{.text = "\u2605  New challenge!", .fontSize = 56, .colour = kGold});
    tick.SetActive(false);
    ui.ChallengeTick = &tick;

    GameObject& done =
        UiKit::Element(scene, panel, "NoMoreChallengesContainer", RectDef::Stretch());
    done.AddComponent<Text>(
        TextDef{.text = "Every challenge done!", .fontSize = 52, .colour = kGold});
    done.SetActive(false);
    ui.NoMoreChallengesContainer = &done;

    ui.ChallengePanel = &panel;
}

// [SECTION] Fader

void BuildFader(Scene& scene, UiManager& ui) {
    // A canvas of its own, drawn above every other, so the fade covers whatever the scene adds.
    GameObject& layer = scene.CreateObject("FaderCanvas");
    layer.AddComponent<RectTransform>(RectDef::Stretch());
    layer.AddComponent<Canvas>(CanvasDef{.sortOrder = 100});

    // The veil between two runs: the sky's own deep blue, never opaque, so no frame across
    // a reload is a black screen; the old run dims into it and the new one comes out of it.
    constexpr glm::vec4 kVeil{0.02f, 0.03f, 0.08f, 0.82f};
    GameObject& fader = UiKit::Element(scene, layer, "Fader", RectDef::Stretch());
    fader.AddComponent<Image>(ImageDef{.colour = kVeil, .raycastTarget = false});
    // Real time: a press that slows the game at the start of a run must not hold the fade.
    auto& animator = fader.AddComponent<Animator>(AnimatorUpdateMode::UnscaledTime);
    // Each load comes out of the veil; "Start" goes back into it before the next load.
    animator.AddState({.name = "Clear",
                       .duration = 0.35f,
                       .tweens = {{.property = TweenProperty::Alpha,
                                   .from = glm::vec4(kVeil.a),
                                   .to = glm::vec4(0.0f),
                                   .ease = Ease::Out}}});
    // From wherever the fader is: after a continue it is already dimming.
    animator.AddState(
        {.name = "FadeIn",
         .duration = 0.1f,
         .tweens = {
             {.property = TweenProperty::Alpha, .to = glm::vec4(kVeil.a), .ease = Ease::Linear}}});
    // The board's continue: the field left behind dims while the camera goes back.
    animator.AddState({.name = "Dim",
                       .duration = 0.4f,
                       .tweens = {{.property = TweenProperty::Alpha,
                                   .to = glm::vec4(kVeil.a * 0.75f),
                                   .ease = Ease::InOut}}});
    animator.AddTransition("Start", "FadeIn");
    animator.SetDefaultState("Clear");
    ui.Fader = &fader;
}

}  // namespace

void GameOverBoardBuilder::Build(Scene& scene, GameObject& canvas, UiManager& ui,
                                 ChallengeManager& challenges) {
    BuildBoard(scene, canvas, ui);
    GameObject* start = ui.GameStartPanel.get();
    BuildChallengeDisplay(scene, start ? *start : canvas, ui, challenges);
    BuildFader(scene, ui);
}
