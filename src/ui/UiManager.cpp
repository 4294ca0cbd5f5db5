#include "ui/UiManager.h"

#include <fmt/format.h>

#include "common/SaveKeys.h"
#include "common/SaveManager.h"
#include "game/CameraShake.h"
#include "game/DailyRun.h"
#include "game/GameManager.h"
#include "game/LevelTransition.h"
#include "game/PlayerStats.h"
#include "orbs/CreateCubeParticle.h"
#include "orbs/XpBar.h"
#include "platform/animation/Animator.h"
#include "platform/input/Input.h"
#include "platform/scene/Scene.h"
#include "platform/scene/SceneManager.h"
#include "platform/services/GamesClient.h"
#include "platform/storage/KeyValueStore.h"
#include "platform/ui/Button.h"
#include "platform/ui/Image.h"
#include "platform/ui/Text.h"
#include "services/AdOverlay.h"
#include "services/LeaderBoardManager.h"
#include "services/LeaderBoardScreen.h"
#include "stores/CustomizeManager.h"
#include "stores/MoreFunItemManager.h"
#include "stores/Shop.h"
#include "stores/UpgradeManager.h"
#include "ui/AudioManager.h"
#include "ui/BoardMoment.h"
#include "ui/MenuPager.h"
#include "ui/MoneyRoll.h"
#include "ui/SettingsManager.h"
#include "ui/WearItOffer.h"

Ref<UiManager> UiManager::instance;

void UiManager::Awake() {
    // An instance already set stays, so a second manager does not take over.
    if (!instance) instance = this;
}

void UiManager::Start() {
    UpdateCurrency();
    if (GameObject* reward = RewardObject.get()) reward->SetActive(false);
}

void UiManager::Update() {
    // Escape while typing a name drops the draft, not the panel under it.
    if (Input::Current().GetKeyDown(Key::Escape) && !Input::Current().typing()) CloseTopmostPanel();
    if (!Input::Current().GetKeyDown(Key::R)) return;
    // The whole save in the frame's one commit. The games service's scores are not part of it
    // and stay, as an online leaderboard's would.
    KeyValueStore::Current().DeleteAll();
    // The bar's fill and the burst bound live for the process; a wiped save starts them afresh
    // too, even in the middle of a run.
    XpBar::Xp = 0.0f;
    CreateCubeParticle::ResetAmounts();
    SceneManager::Current().LoadScene(0);
}

namespace {

bool Shows(const Ref<GameObject>& object) { return object && object->activeInHierarchy(); }

}  // namespace

bool UiManager::CloseTopmostPanel() {
    Scene& here = scene();
    // An advertisement's card covers everything, and its client keeps the show: the key
    // goes to nothing under it.
    if (const AdOverlay* ad = here.FindObjectOfType<AdOverlay>())
        if (Shows(ad->Card)) return false;
    // The panels from the top down, as they are drawn.
    if (LeaderBoardScreen* ranks = here.FindObjectOfType<LeaderBoardScreen>()) {
        if (Shows(ranks->Panel)) {
            ranks->Close();
            return true;
        }
    }
    if (Shows(SettingsPanel)) {
        // As its close button does: a change made is kept.
        if (SettingsManager* settings = here.FindObjectOfType<SettingsManager>())
            settings->Apply();
        else
            SettingsOpenClose(false);
        return true;
    }
    if (Shows(WarningPanel)) {
        WarningOpenClose(false);
        return true;
    }
    // A board already on its way out is no longer the top.
    const Animator* board = StatBoard ? StatBoard->GetComponent<Animator>() : nullptr;
    if (Shows(StatBoard) && !(board && board->currentState() == "StatsClose")) {
        OpenAndCloseStatBoard(false);
        return true;
    }
    if (Shows(CustomizePanel)) {
        OpenCloseCUstom(false);
        return true;
    }
    if (Shows(shopPanel)) {
        OpenCloseShop(false);
        return true;
    }
    return false;
}

// A null object or one without an animator is skipped, so callers pass scene references and
// lookups unchecked.
void UiManager::Play(GameObject* object, const char* state) {
    if (!object) return;
    if (Animator* animator = object->GetComponent<Animator>()) animator->Play(state);
}

// [SECTION] HUD and start screen

void UiManager::SetActive(GameObject* object, bool active) {
    if (object) object->SetActive(active);
}

void UiManager::SetText(Text* text, std::string_view value) {
    if (text) text->SetText(value);
}

void UiManager::PlayMenuSound() {
    if (AudioManager* audio = AudioManager::instance.get()) audio->Play("Menu");
}

void UiManager::UpdateCurrency() {
    if (Text* text = CurrencyText.get())
        text->SetText(fmt::format("${:.2f}", SaveManager::GetFloat(SaveKeys::Currency)));
}

void UiManager::CountBalance(float from) {
    if (MoneyRoll* roll = CurrencyRoll.get())
        roll->Roll(from, SaveManager::GetFloat(SaveKeys::Currency));
}

void UiManager::OfferToWear(std::string_view name, glm::vec4 colour) {
    if (WearItOffer* offer = WearOffer.get()) offer->Show(name, colour);
}

void UiManager::LaunchTextUpdate(int Amount) {
    // Skips rebuilding the text while the number is unchanged. The shown number is recorded below
    // only once a label took it, so a missing label is tried again on the next call.
    if (Amount == shownLaunches_) return;
    if (Text* text = LaunchText.get()) {
        text->SetText(fmt::format("X{}", Amount));
        shownLaunches_ = Amount;
    }
}

void UiManager::LevelUp(float XP) {
    // {} is the shortest form that reads back exactly: 7 shows as "7", 7.5 as "7.5".
    if (Text* text = LevelText.get()) text->SetText(fmt::format("Level: {}", XP));
}

void UiManager::PointerONorOff(bool OffOn) {
    if (GameObject* pointer = Pointer.get()) pointer->SetActive(OffOn);
}

void UiManager::CSM(float Time) {
    Play(Gameinfo.get(), "GameinfoDown");
    Play(GameStartPanel.get(), "GameStartClose");
    // Called every frame of the run: once the panel is gone another closing routine could
    // only hide it again, so none is started.
    GameObject* panel = GameStartPanel.get();
    // Until the first routine hides the panel, each call starts another one; the later ones hide
    // what is already hidden.
    if (panel && panel->activeSelf()) StartRoutine(CloseStartMenu(Time));
}

Routine UiManager::CloseStartMenu(float time) {
    co_await WaitSeconds{time};
    if (GameObject* panel = GameStartPanel.get()) panel->SetActive(false);
}

// [SECTION] Challenge display

void UiManager::ChallengeUpdate(std::string_view Challenge, std::string_view Value, int Value2) {
    SetText(challenge_Name.get(), Challenge);
    SetText(challenge_Value.get(), fmt::format("{} / {}", Value, Value2));
    // Kept for GameoverChallengeUpdate, which shows this target and name on the board, so a
    // challenge has to be reported before Gameover runs.
    ChallengeInt_Value_gameover = Value2;
    Challenge_String_gameover = std::string(Challenge);
}

// Timeline from the call: the panel closes, reopens on the tick at 1.0 s, plays the tick at 1.8 s,
// closes at 2.8 s and reopens on the challenge at 3.8 s. The challenge's own container stays
// hidden until that last step, so its text can change meanwhile without being seen.
Routine UiManager::ChallengeAnimtion() {
    Play(ChallengePanel.get(), "CM_Close");
    SetActive(ChallengeContainer.get(), false);
    co_await WaitSeconds{1.0f};
    SetActive(ChallengeTick.get(), true);
    Play(ChallengePanel.get(), "CM_Open");
    co_await WaitSeconds{0.8f};
    Play(ChallengePanel.get(), "Cm_Tick");
    co_await WaitSeconds{1.0f};
    Play(ChallengePanel.get(), "CM_Close");
    SetActive(ChallengeTick.get(), false);
    co_await WaitSeconds{1.0f};
    Play(ChallengePanel.get(), "CM_Open");
    SetActive(ChallengeContainer.get(), true);
}

// Belongs after a running ChallengeAnimtion, whose last step would switch the challenge container
// on again.
void UiManager::NoMoreChallenges() {
    SetActive(ChallengeContainer.get(), false);
    SetActive(NoMoreChallengesContainer.get(), true);
}

void UiManager::ReturnChallengeBarAmount(float amount) {
    if (Image* bar = ChallengeBar_Gameover.get()) bar->SetFillAmount(amount);
}

// [SECTION] Game-over board

void UiManager::Gameover() {
    SetActive(Gameinfo.get(), false);
    // The texts and the hidden lines are settled before the panel opens, because the board's cards
    // are measured and stacked when it is enabled.
    GameoverChallengeUpdate();
    Stats();
    ScoreUpdate();
    MoneyUpdate();
    SetActive(GameoverPanel.get(), true);
    // The handle is kept so that CloseGameOverPanel can stop the reveal midway.
    boardReveal_ = StartRoutine(GameOverBoard(0.3f));
}

void UiManager::GameoverChallengeUpdate() {
    const int progress = SaveManager::GetInt(SaveKeys::Challenge_Progression);
    const int target = ChallengeInt_Value_gameover;
    // Progress past the target shows as the target over itself with a full bar. Without a
    // target (every challenge done) the ratio means nothing, and the bar stays empty.
    const int shown = target < progress ? target : progress;
    // Progress 4 of 10 fills 0.4; 12 of 10 is cut to 10 and fills 1. The casts keep the division
    // from being an integer one, which would give 0 for every partial result.
    const float fill = target <= 0 ? 0.0f : static_cast<float>(shown) / static_cast<float>(target);
    SetText(challenge_Value_Gameover.get(), fmt::format("{} / {}", shown, target));
    SetText(challenge_Name_Gameover.get(), Challenge_String_gameover);
    ReturnChallengeBarAmount(fill);
    // No challenge reported in this scene (the ladder done, or no ladder at all): an empty
    // name over "0 / 0" and an empty bar would say nothing, so the card's lines hide and the
    // card shows nothing when its turn comes.
    if (GameObject* holder = ChallengeHolder.get())
        for (GameObject* line : holder->children()) line->SetActive(target > 0);
}

// These figures come from the counters in PlayerStats, while stateBoardUpdate shows the saved
// ones.
void UiManager::Stats() {
    Stats_Xp();
    Stats_Orbs();
    Stats_Death();
}

void UiManager::Stats_Death() {
    if (PlayerStats* stats = PlayerStats::instance.get())
        SetText(stats_Death.get(), fmt::format("Deaths: +{}", stats->Deaths));
}

void UiManager::Stats_Orbs() {
    if (PlayerStats* stats = PlayerStats::instance.get())
        SetText(stats_Orbscollected.get(), fmt::format("Orbs Collected: +{}", stats->OrbsHit));
}

void UiManager::Stats_Xp() {
    if (PlayerStats* stats = PlayerStats::instance.get())
        SetText(stats_XpCollected.get(), fmt::format("XP Collected: +{:.2f}", stats->XpCollected));
}

void UiManager::ScoreUpdate() {
    const GameManager* gm = GameManager::instance.get();
    if (!gm) return;
    const int level = gm->LevelCount;
    // A daily run is measured against the day's best, which is what it can beat; the
    // all-time best belongs to the free runs and a daily run leaves it alone.
    const bool daily = DailyRun::active();
    const int best =
        daily ? DailyRun::SavedBest(DailyRun::date()) : SaveManager::GetInt(SaveKeys::Level);
    if (BoardMoment* moment = Moment())
        moment->Open(level, BoardMoment::IsRealNewBest(best, level));
    if (best < level) {
        if (Text* score = ScoreText.get()) score->gameObject().SetActive(false);
        SetText(HighScoreText.get(), daily ? fmt::format("New Best Today: {}", level)
                                           : fmt::format("New Highest Level: {}", level));
    } else {
        SetText(ScoreText.get(), fmt::format("Level: {}", level));
        SetText(HighScoreText.get(), daily ? fmt::format("Today's best: {}", best)
                                           : fmt::format("Highest level: {}", best));
    }
}

void UiManager::MoneyUpdate() {
    const GameManager* gm = GameManager::instance.get();
    if (!gm) return;
    // Despite its name this is shown as the money earned in the run.
    const float earned = gm->MoneyMutiplyer;
    const float balance = SaveManager::GetFloat(SaveKeys::Currency);
    SetText(MoneyEarnedAmount.get(), fmt::format("${:.2f}", earned));
    SetText(CurrentMoneyAmount.get(), fmt::format("${:.2f}", balance));
    // The balance here is the one before CloseGameOverPanel has the run's money added: 2.50 earned
    // on 10.00 shows $12.50. Paying earlier would count the run twice in this sum.
    SetText(CurrentAmount.get(), fmt::format("${:.2f}", earned + balance));
}

Routine UiManager::GameOverBoard(float Duration) {
    Ref<Animator> a = GameoverPanel ? GameoverPanel->GetComponent<Animator>() : nullptr;
    SetActive(Statsholder.get(), true);
    co_await WaitSeconds{Duration};
    Play(Statsholder.get(), "StatsMove");
    co_await WaitSeconds{Duration};
    SetActive(LevelHolder.get(), true);
    co_await WaitSeconds{Duration};
    Play(LevelHolder.get(), "LevelMove");
    if (BoardMoment* moment = Moment()) moment->LevelLanded();
    co_await WaitSeconds{Duration};
    SetActive(ChallengeHolder.get(), true);
    co_await WaitSeconds{Duration};
    Play(ChallengeHolder.get(), "ChallengeMove");
    co_await WaitSeconds{Duration};
    SetActive(MoneyHolder.get(), true);
    if (Animator* panel = a.get()) panel->Play("MoneyUp");
    if (BoardMoment* moment = Moment(); moment && GameManager::instance)
        moment->MoneyLanded(GameManager::instance->MoneyMutiplyer,
                            SaveManager::GetFloat(SaveKeys::Currency));
    co_await WaitSeconds{Duration};
    if (Animator* panel = a.get()) panel->Play("MoneyMove");
    co_await WaitSeconds{Duration};
    const float reward = SaveManager::GetFloat(SaveKeys::Reward);
    if (reward != 0.0f) {
        SetActive(RewardObject.get(), true);
        SetText(RewardAmount.get(), fmt::format("${:.2f}", reward));
    } else {
        // Deleted rather than kept, so the next run's scene draws a fresh reward.
        KeyValueStore::Current().DeleteKey(SaveKeys::Reward);
    }
}

void UiManager::RewardLanded(float reward) {
    const GameManager* gm = GameManager::instance.get();
    BoardMoment* moment = Moment();
    if (!gm || !moment) return;
    moment->RewardLanded(gm->MoneyMutiplyer - reward, gm->MoneyMutiplyer,
                         SaveManager::GetFloat(SaveKeys::Currency));
}

BoardMoment* UiManager::Moment() {
    return GameoverPanel ? GameoverPanel->GetComponent<BoardMoment>() : nullptr;
}

void UiManager::RewardButton(Button& b) {
    if (GameManager* gm = GameManager::instance.get()) gm->PlayRewardAd();
    // Disabled after the first press, so one board asks for one advertisement.
    b.SetInteractable(false);
}

// [SECTION] Leaving the board

void UiManager::CloseGameOverPanel() {
    // A second press during the closing would pay the run's money in twice.
    if (leavingBoard_) return;
    // Nothing sets this back: the closing ends in a scene reload.
    leavingBoard_ = true;
    // A board left before its reveal ends makes no offer: it would appear on a closing board.
    StopRoutine(boardReveal_);
    if (GameManager* gm = GameManager::instance.get()) gm->AddMoney();
    PlayMenuSound();
    StartRoutine(GameEndTransition());
}

Routine UiManager::GameEndTransition() {
    Play(GameoverPanel.get(), "GameOverClose");
    // The empty field behind the closing board dims on its way to the next run, so the
    // reload comes as a dissolve rather than a cut.
    Play(Fader.get(), "Dim");
    co_await WaitSeconds{0.3f};
    if (LevelTransition* transition = scene().FindObjectOfType<LevelTransition>())
        transition->Camreset();
    co_await WaitSeconds{0.1f};
    StartRoutine(Reset());
}

// The fade and reload alone, for callers with no board to close, such as UpgradeManager::BuyItem.
void UiManager::ResetGame() { StartRoutine(Reset()); }

Routine UiManager::Reset() {
    // The fade gets 0.1 s before the load; without a fader the reload still goes ahead after the
    // same wait.
    if (GameObject* fader = Fader.get())
        if (Animator* animator = fader->GetComponent<Animator>()) animator->SetTrigger("Start");
    co_await WaitSeconds{0.1f};
    SceneManager::Current().LoadScene(0);
}

// [SECTION] Start menu and settings

void UiManager::OpenCloseMainStart(bool OPCL) { SetActive(MainStartObject.get(), OPCL); }

void UiManager::SettingsOpenClose(bool OPCL) {
    SetActive(SettingsPanel.get(), OPCL);
    PlayMenuSound();
}

void UiManager::ShowLeaderBoard() {
    PlayMenuSound();
    if (LeaderBoardManager* leaderBoard = LeaderBoardManager::instance.get())
        leaderBoard->ShowLeaderBoard();
    // Signed out the press would show nothing at all: say what it needs.
    if (GamesClient::Current().IsAuthenticated() || !RanksNotice) return;
    RanksNotice->SetActive(true);
    StopRoutine(ranksNotice_);
    ranksNotice_ = StartRoutine(HideRanksNotice());
}

Routine UiManager::HideRanksNotice() {
    co_await WaitSeconds{2.5f};
    SetActive(RanksNotice.get(), false);
}

// [SECTION] Store

void UiManager::Shop_Information(std::string_view info) {
    SetText(informationText.get(), info);
    // Any message reads as the quiet line again; a refusal then makes itself loud.
    if (Text* text = informationText.get()) {
        text->SetColour(kInformationColour);
        text->SetFontSize(kInformationSize);
    }
}

void UiManager::Shop_Refusal(std::string_view info) {
    Shop_Information(info);
    if (Text* text = informationText.get()) {
        text->SetColour(kRefusalColour);
        text->SetFontSize(kRefusalSize);
    }
}

void UiManager::OpenCloseShop(bool OPCL) {
    SetActive(shopPanel.get(), OPCL);
    if (OPCL) {
        ShopCon();
    } else {
        SearchIndex = 0;
        if (GameManager* gm = GameManager::instance.get()) gm->Upgrade();
        // Only the page left holds a list; the others are already empty.
        ShopPager().EmptyAll();
    }
    PlayMenuSound();
}

MenuPager UiManager::ShopPager() const {
    static constexpr std::array<MenuPage, 3> kPages{{
        {"Colour",
         [] {
             if (Shop* shop = Shop::instance.get()) shop->populateShop();
         },
         [] {
             if (Shop* shop = Shop::instance.get()) shop->DePopulateShop();
         }},
        {"Upgrades",
         [] {
             if (UpgradeManager* upgrades = UpgradeManager::instance.get())
                 upgrades->populateUpgrade();
         },
         [] {
             if (UpgradeManager* upgrades = UpgradeManager::instance.get())
                 upgrades->DePopulateShop();
         }},
        {"Advanced",
         [] {
             if (MoreFunItemManager* gadgets = MoreFunItemManager::instance.get())
                 gadgets->populateShop();
         },
         [] {
             if (MoreFunItemManager* gadgets = MoreFunItemManager::instance.get())
                 gadgets->DePopulateShop();
         }},
    }};
    return MenuPager(kPages, shopContainers, true);
}

void UiManager::ShopCon() {
    const MenuPager pager = ShopPager();
    const int s = SearchIndex;
    if (s < 0 || s >= pager.count()) return;
    SetText(ShopPageText.get(), fmt::format("{}/{}", s + 1, pager.count()));
    IsShopOpen = s == 0;
    pager.Show(s, ShopSelectionText.get());
}

void UiManager::TurnPage(const MenuPager& pager, int step, void (UiManager::*show)()) {
    PlayMenuSound();
    if (pager.Step(SearchIndex, step)) (this->*show)();
}

void UiManager::ShopLeftArrow(Button& ThisButton) {
    (void)ThisButton;
    TurnPage(ShopPager(), -1, &UiManager::ShopCon);
}

void UiManager::ShopRightArrow(Button& ThisButton) {
    (void)ThisButton;
    TurnPage(ShopPager(), 1, &UiManager::ShopCon);
}

// [SECTION] Customisation menu

GameObject* UiManager::CameraRig() {
    // The object carrying the camera shake is the one whose animator pans. It is null when the
    // scene has none, which Play accepts.
    CameraShake* shake = scene().FindObjectOfType<CameraShake>();
    return shake ? &shake->gameObject() : nullptr;
}

void UiManager::OpenCloseCUstom(bool OPCL) {
    if (OPCL) {
        SetActive(MainStartObject.get(), false);
        StartRoutine(customMenuAnimationOpen());
    } else {
        StartRoutine(customMenuAnimationClose());
    }
}

// The pan takes its second first and the menu opens after it; the start menu was hidden by the
// caller, so neither shows during the pan.
Routine UiManager::customMenuAnimationOpen() {
    Play(CameraRig(), "CamPanRight");
    co_await WaitSeconds{1.0f};
    OpenCloseCustomizeMenu(true);
}

// The reverse order of opening: the menu goes at once, and the start menu returns when the camera
// has had its second to pan back.
Routine UiManager::customMenuAnimationClose() {
    Play(CameraRig(), "CamPanNormal");
    OpenCloseCustomizeMenu(false);
    co_await WaitSeconds{1.0f};
    SetActive(MainStartObject.get(), true);
}

void UiManager::OpenCloseCustomizeMenu(bool OPCL) {
    SetActive(CustomizePanel.get(), OPCL);
    if (OPCL) {
        CustomizeCon();
    } else {
        SearchIndex = 0;
        CustomizePager().EmptyAll();
    }
    PlayMenuSound();
}

MenuPager UiManager::CustomizePager() const {
    static constexpr std::array<MenuPage, 2> kPages{{
        {"Colour",
         [] {
             if (CustomizeManager* custom = CustomizeManager::instance.get())
                 custom->populateColours_Custome();
         },
         [] {
             if (CustomizeManager* custom = CustomizeManager::instance.get())
                 custom->DePopulateColour_Customize();
         }},
        {"Shapes",
         [] {
             if (CustomizeManager* custom = CustomizeManager::instance.get())
                 custom->PopulateShapes_Customize();
         },
         [] {
             if (CustomizeManager* custom = CustomizeManager::instance.get())
                 custom->DePopulateShapes_Customize();
         }},
    }};
    return MenuPager(kPages, customizeContainers, false);
}

void UiManager::CustomizeCon() {
    const int s = SearchIndex;
    const MenuPager pager = CustomizePager();
    if (s < 0 || s >= pager.count()) return;
    IsColoursOpen = s == 0;
    pager.Show(s, CustomSelectionText.get());
}

void UiManager::CustomizeLeftArrow(Button& ThisButton) {
    (void)ThisButton;
    TurnPage(CustomizePager(), -1, &UiManager::CustomizeCon);
}

void UiManager::CustomizeRightArrow(Button& ThisButton) {
    (void)ThisButton;
    TurnPage(CustomizePager(), 1, &UiManager::CustomizeCon);
}

// [SECTION] Statistics board and the erase warning

void UiManager::OpenAndCloseStatBoard(bool OPCL) {
    PlayMenuSound();
    if (OPCL) {
        SetActive(StatBoard.get(), true);
        Play(StatBoard.get(), "StatsOpen");
        // The figures are read once per opening and do not follow later changes while the board
        // stays open.
        stateBoardUpdate();
    } else {
        // The routine begins with a one-second wait, so starting it before the animation still
        // leaves the closing time to play before the board is hidden.
        StartRoutine(DeactiveStatmenu());
        Play(StatBoard.get(), "StatsClose");
    }
}

void UiManager::stateBoardUpdate() {
    SetText(statsBoard_Death.get(),
            fmt::format("Deaths: {}", SaveManager::GetInt(SaveKeys::Deaths)));
    SetText(statsBoard_Orbscollected.get(),
            fmt::format("Orbs: {}", SaveManager::GetInt(SaveKeys::OrbsHit)));
    // {} is the shortest form that reads back exactly, with no fixed count of decimals.
    SetText(statsBoard_XpCollected.get(),
            fmt::format("XP: {}", SaveManager::GetFloat(SaveKeys::XpColllected)));
}

Routine UiManager::DeactiveStatmenu() {
    co_await WaitSeconds{1.0f};
    SetActive(StatBoard.get(), false);
}

void UiManager::WarningOpenClose(bool OPCL) {
    PlayMenuSound();
    SetActive(WarningPanel.get(), OPCL);
    // Closing needs neither the text nor the handler, as both are set anew on the next opening.
    if (!OPCL) return;
    SetText(WarningText.get(),
            "Are you sure? \n there is no going back once you're data is erased.");
    // One run-time handler, replaced on every opening: one press erases once.
    if (Button* yes = WarningYesButton.get())
        yes->SetHandler("EraseData", [self = Ref<UiManager>(this)] {
            if (self) self->EraseData();
        });
}

// Removes the three counters of the statistics board and leaves the rest of the save, such as
// money and upgrades, unlike the R key in Update. The board still shows the old figures, so it is
// closed, and its next opening reads the store again.
void UiManager::EraseData() {
    PlayMenuSound();
    KeyValueStore& store = KeyValueStore::Current();
    store.DeleteKey(SaveKeys::Deaths);
    store.DeleteKey(SaveKeys::OrbsHit);
    store.DeleteKey(SaveKeys::XpColllected);
    CloseALLPanels();
}

// Despite its name this hides two panels, the warning and the statistics board, at once and
// without the closing animation.
void UiManager::CloseALLPanels() {
    SetActive(WarningPanel.get(), false);
    SetActive(StatBoard.get(), false);
}
