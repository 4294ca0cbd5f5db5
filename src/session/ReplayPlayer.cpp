/*
 * Builds an engine whose save, random source, input and advertisements come from a replay, then
 * runs it one recorded frame at a time. The constructor restores the recorded start around the
 * first scene build, and each Step hands one frame's values to the input and advertisement
 * backends before the engine runs. The positions in the frames, events and shows only move
 * forward, so a player goes through its replay once.
 */
#include "session/ReplayPlayer.h"

#include <algorithm>

#include "content/Content.h"
#include "game/DailyRun.h"
#include "game/GameManager.h"
#include "orbs/CreateCubeParticle.h"
#include "orbs/XpBar.h"
#include "platform/null/ScriptedInput.h"
#include "platform/storage/MemoryStore.h"
#include "scene/GameScene.h"
#include "session/Loadout.h"
#include "session/ReplayAdClient.h"

ReplayPlayer::ReplayPlayer(const Replay& replay, const Content& content, ClipLibrary* clips,
                           std::unique_ptr<AudioDevice> audioDevice)
    : replay_(replay) {
    EngineConfig config;
    auto store = std::make_unique<MemoryStore>();
    Loadout::Apply(*store, replay.loadout);
    config.store = std::move(store);
    auto random = std::make_unique<SeededRandom>();
    random->Restore(replay.random);
    config.random = std::move(random);
    auto input = std::make_unique<ScriptedInput>();
    // The engine takes ownership through the config; the raw pointer stays behind so that Step can
    // feed the backend.
    input_ = input.get();
    input_->SetTouchDevice(replay.touchPath);
    config.input = std::move(input);
    auto ads = std::make_unique<ReplayAdClient>();
    ads_ = ads.get();
    config.ads = std::move(ads);
    config.audioDevice = std::move(audioDevice);
    engine_ = std::make_unique<Engine>(std::move(config));
    engine_->screen().SetSize(replay.screenWidth, replay.screenHeight);
    engine_->time().Restore(replay.clock);
    // The builder holds `content` by reference and `clips` as a plain pointer, so both must stay
    // alive while scenes can load.
    engine_->scenes().Register(
        0, [&content, clips](Scene& scene) { GameScene::Build(scene, content, clips); });
    if (!replay.daily.empty()) DailyRun::Request(replay.daily);
    engine_->LoadFirstScene(0);
    // A session's first build sets these from the content; the run had them as recorded.
    engine_->time().Restore(replay.clock);
    engine_->fixedClock().Restore(replay.fixedRemainder);
    XpBar::Xp = replay.xp;
    CreateCubeParticle::startAmount = replay.burstStart;
    CreateCubeParticle::AddingAmount = replay.burstAdding;
}

bool ReplayPlayer::Step() {
    if (finished()) return false;
    const ReplayFrame& f = replay_.frames[next_];
    Screen& screen = engine_->screen();
    if (f.screenWidth != screen.width() || f.screenHeight != screen.height())
        screen.SetSize(f.screenWidth, f.screenHeight);
    input_->SetTouchDevice(f.touchPath);
    // A replay made in code may count more events than it holds: it gets those it holds.
    const size_t events = std::min<size_t>(f.events, replay_.events.size() - nextEvent_);
    // If a frame counts 5 events and 3 are left, those 3 are queued and later frames get none.
    for (size_t i = 0; i < events; ++i) input_->Queue(replay_.events[nextEvent_ + i]);
    nextEvent_ += events;
    // As with events, a replay made in code may mark more shows than it holds.
    const ReplayAdShow* show = nullptr;
    if (f.adShow && nextShow_ < replay_.adShows.size()) show = &replay_.adShows[nextShow_++];
    ads_->SetFrame(f.held, show);
    engine_->RunFrame(f.delta);
    ++next_;
    return true;
}

bool ReplayPlayer::gameOver() const {
    const GameManager* gm = GameManager::instance.get();
    return gm && gm->isGameover;
}

int ReplayPlayer::level() const {
    const GameManager* gm = GameManager::instance.get();
    return gm ? gm->LevelCount : 0;
}

// `startLoads` already counts the load that built the run's scene, which the player repeats, hence
// the minus one: with 4 at the start, a load count of 2 here gives 5.
int ReplayPlayer::sessionLoads() const {
    return replay_.startLoads + engine_->scenes().loadCount() - 1;
}
