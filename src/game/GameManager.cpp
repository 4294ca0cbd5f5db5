/*
 * Carries one run from the start screen to the game over. Awake finds the ball and the advertising
 * front, Start looks up the components it drives and applies the saved upgrades, and Update then
 * passes `isGameStarted` on to the ball and the camera and turns a full bar into a level. Gameover
 * saves the results in a fixed order, because the experience fill is shared and gets emptied on
 * the way. Other managers are reached through class-wide references that are tested first, so one
 * that is absent is skipped.
 */
#include "game/GameManager.h"

#include <fmt/format.h>

#include <algorithm>
#include <string>

#include "ball/BallController.h"
#include "common/GameMath.h"
#include "common/SaveKeys.h"
#include "common/SaveManager.h"
#include "economy/CurrencyManager.h"
#include "game/DailyRun.h"
#include "game/PlayerStats.h"
#include "orbs/CollectableSpawnManager.h"
#include "orbs/CreateCubeParticle.h"
#include "orbs/XpBar.h"
#include "platform/audio/AudioLowPassFilter.h"
#include "platform/camera/FollowCamera.h"
#include "platform/device/DebugLog.h"
#include "platform/device/Random.h"
#include "platform/input/Input.h"
#include "platform/scene/Scene.h"
#include "platform/storage/KeyValueStore.h"
#include "services/Ads.h"
#include "services/LeaderBoardManager.h"
#include "ui/AudioManager.h"
#include "ui/UiManager.h"

Ref<GameManager> GameManager::instance;

void GameManager::Awake() {
    if (!instance) instance = this;
    ball = scene().Find("Ball");
    ad = scene().FindObjectOfType<Ads>();
    if (AudioManager* audio = AudioManager::instance.get()) {
        audio->stop("GameTrack1");
        audio->stop("GameTrack2");
        audio->stop("GameTrack3");
    }
    // Muffled until the run starts.
    if (auto* filter = scene().FindObjectOfType<AudioLowPassFilter>())
        filter->SetCutoffFrequency(1200.0f);
}

void GameManager::Start() {
    // Relies on Awake having found the ball. Both references stay empty when their object is
    // absent, and Update and Upgrade test them before use.
    if (GameObject* b = ball.get()) ballController_ = b->GetComponent<BallController>();
    if (GameObject* camera = cv.get())
        followCamera_ = camera->GetComponentInChildren<FollowCamera>(true);
    Upgrade();
    static const char* const kTracks[] = {"GameTrack1", "GameTrack2", "GameTrack3"};
    // The upper bound is exclusive, so this draws 1, 2 or 3. It is drawn even without an audio
    // manager, which keeps the random sequence the same for a given seed.
    const int track = Random::Current().Range(1, 4);
    if (AudioManager* audio = AudioManager::instance.get()) audio->Play(kTracks[track - 1]);
}

void GameManager::Upgrade() {
    // Without a saved value the burst bound stays as it was set elsewhere.
    if (KeyValueStore::Current().HasKey(SaveKeys::XpAmount)) {
        const int bound = SaveManager::GetInt(SaveKeys::XpAmount);
        // Every particle of a burst is an object: a damaged save must not ask for millions.
        CreateCubeParticle::AddingAmount = std::min(bound, CreateCubeParticle::kMaxAddingAmount);
        if (bound > CreateCubeParticle::kMaxAddingAmount)
            Debug::Log(fmt::format("GameManager: saved \"Xp Amount\" {} taken as {}", bound,
                                   CreateCubeParticle::kMaxAddingAmount));
    }
    // Three launches come on top of the saved value, so a saved 2 gives 5. The saturating add
    // keeps a huge saved number from overflowing.
    if (BallController* controller = ballController_.get())
        controller->Launch = GameMath::SaturatingAdd(SaveManager::GetInt(SaveKeys::Drag), 3);
}

void GameManager::Update() {
    if (Input::Current().GetKeyDown(Key::A)) {
        if (CurrencyManager* currency = CurrencyManager::instance.get())
            currency->AddCurrency(100.0f);
        if (UiManager* ui = UiManager::instance.get()) ui->UpdateCurrency();
    }

    FollowCamera* camera = followCamera_.get();
    BallController* controller = ballController_.get();
    if (!isGameStarted) {
        if (camera) camera->SetFollow(nullptr);
        // Without a ball or its controller the frame ends here, so the level-up check below is
        // skipped too. The camera is released before this test and so lets go in either case.
        if (!ball || !controller) return;
        controller->isGameStarted = false;
    } else {
        if (UiManager* ui = UiManager::instance.get()) ui->CSM(0.3f);
        if (!ball || !controller) return;
        controller->isGameStarted = true;
        if (camera) camera->SetFollow(&ball->transform());
        controller->SetEnabled(true);
    }

    // One level at most per frame; whatever exceeded a full bar is dropped.
    if (XpBar::Xp >= 1.0f) {
        // From the defaults, the first full bar makes level 2 and brings the run's money to 1. The
        // bar is then emptied and the orbs are laid out again.
        LevelCount += 1;
        MoneyMutiplyer += 1.0f;
        if (UiManager* ui = UiManager::instance.get()) ui->LevelUp(static_cast<float>(LevelCount));
        XpBar::Xp = 0.0f;
        if (CollectableSpawnManager* spawner = CollectableSpawnManager::OrbSpawner())
            spawner->Respawn();
    }
}

void GameManager::PlayRewardAd() {
    if (Ads* ads = ad.get()) ads->PlayRewardAd();
}

void GameManager::Gameover() {
    isGameover = true;
    const KeyValueStore& store = KeyValueStore::Current();
    // The challenge check at game over expects this run's orbs to be counted already, so they are
    // added first. A saved 12 and a run of 5 make 17; with no saved progress the run's 5 are
    // stored alone.
    SaveManager::SaveInt(
        SaveKeys::Challenge_Progression,
        store.HasKey(SaveKeys::Challenge_Progression)
            ? GameMath::SaturatingAdd(SaveManager::GetInt(SaveKeys::Challenge_Progression), orbs)
            : orbs);
    deaths = GameMath::SaturatingAdd(deaths, 1);
    TotalXp = GameMath::RoundToHundredths(XpBar::Xp);
    if (PlayerStats* stats = PlayerStats::instance.get()) stats->SaveStats();
    // The interstitial draw: 1 in 9 up to level 4, 2 in 9 from level 5 on. The draw is made
    // even in a scene without an advertising front, so a seed replays the same run.
    const int r = Random::Current().Range(1, 10);
    if ((r == 2 || (r == 5 && LevelCount > 4)) && ad) ad->PlayAd();
    // The bar empties here, which is why the run's experience was read first.
    if (XpBar* bar = XpBar::instance.get()) bar->GameOver();
    if (UiManager* ui = UiManager::instance.get()) ui->Gameover();
    SaveLevelCount();
}

void GameManager::SaveLevelCount() {
    if (DailyRun::active()) {
        SaveDailyBest();
        return;
    }
    // The first level ever saved is stored without a leaderboard report. After that only a higher
    // level counts: 6 over a saved 5 is saved and reported, and another 5 changes nothing.
    if (!KeyValueStore::Current().HasKey(SaveKeys::Level)) {
        SaveManager::SaveInt(SaveKeys::Level, LevelCount);
        return;
    }
    if (SaveManager::GetInt(SaveKeys::Level) < LevelCount) {
        SaveManager::SaveInt(SaveKeys::Level, LevelCount);
        if (LeaderBoardManager* leaderBoard = LeaderBoardManager::instance.get())
            leaderBoard->AddHighLevelToLeaderBoard();
    }
}

void GameManager::SaveDailyBest() {
    // A day's board starts empty, so the day's first run is reported too; the all-time best is
    // the free runs' own.
    const std::string& date = DailyRun::date();
    // SavedBest returns 0 when the saved date is another day's, so a first run ending at level 1
    // already passes.
    if (LevelCount <= DailyRun::SavedBest(date)) return;
    // Date and level belong together: SavedBest accepts the level only when the date matches, so
    // one must not be written without the other.
    SaveManager::SaveString(SaveKeys::DailyDate, date);
    SaveManager::SaveInt(SaveKeys::DailyLevel, LevelCount);
    if (LeaderBoardManager* leaderBoard = LeaderBoardManager::instance.get())
        leaderBoard->SubmitRun(LevelCount, DailyRun::BoardId(date));
}

void GameManager::AddMoney() {
    // A run without a hit pays nothing. Otherwise the whole sum is paid, 3 for a run that rose
    // from level 1 to 4 by full bars alone. The sum is not cleared here, so call this once per
    // run.
    if (orbs <= 0) return;
    if (CurrencyManager* currency = CurrencyManager::instance.get())
        currency->AddCurrency(MoneyMutiplyer);
}
