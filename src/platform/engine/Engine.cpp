#include "platform/engine/Engine.h"

#include "platform/core/ServiceSlot.h"
#include "platform/null/NullAudioDevice.h"
#include "platform/null/ScriptedInput.h"
#include "platform/services/LocalAdClient.h"
#include "platform/services/LocalGamesClient.h"
#include "platform/storage/MemoryStore.h"

namespace {
ServiceSlot<Engine> g_current;
}

Engine& Engine::Current() { return *g_current.get(); }

Engine::Engine(EngineConfig config)
    : store_(config.store ? std::move(config.store) : std::make_unique<MemoryStore>()),
      random_(config.random ? std::move(config.random)
                            : std::make_unique<SeededRandom>(config.seed)),
      input_(config.input ? std::move(config.input) : std::make_unique<ScriptedInput>()),
      ads_(config.ads ? std::move(config.ads) : std::make_unique<LocalAdClient>()),
      games_(config.games ? std::move(config.games) : std::make_unique<LocalGamesClient>()) {
    g_current.Set(this);
    DebugLog::SetCurrent(&log_);
    Time::SetCurrent(&time_);
    KeyValueStore::SetCurrent(store_.get());
    Random::SetCurrent(random_.get());
    SceneManager::SetCurrent(&scenes_);
    Mixer::SetCurrent(&mixer_);
    UiSystem::SetCurrent(&ui_);
    Vibration::SetCurrent(&vibration_);
    vibration_.SetHaptics(std::move(config.haptics));
    audioDevice_ =
        config.audioDevice ? std::move(config.audioDevice) : std::make_unique<NullAudioDevice>();
    if (Status opened = audioDevice_->Open(mixer_); !opened) {
        audioStatus_ = std::move(opened);
        audioDevice_ = std::make_unique<NullAudioDevice>();
        audioDevice_->Open(mixer_);
    }
    Screen::SetCurrent(&screen_);
    Input::SetCurrent(&input_);
    PhysicsWorld::SetCurrent(&physics_);
    AdClient::SetCurrent(ads_.get());
    GamesClient::SetCurrent(games_.get());
    // The pointer is over the UI exactly where the UI's own hit test says so.
    input_.SetPointerOverUiHook([this](glm::vec2 p) { return ui_.IsPointerOverUI(p); });
    scene_ = std::make_unique<Scene>();
}

Engine::~Engine() {
    store_->Commit();
    scene_.reset();
    // OnDestroy may have written; keep those writes too.
    store_->Commit();
    audioDevice_->Close();
    GamesClient::SetCurrent(nullptr);
    AdClient::SetCurrent(nullptr);
    Vibration::SetCurrent(nullptr);
    UiSystem::SetCurrent(nullptr);
    Mixer::SetCurrent(nullptr);
    PhysicsWorld::SetCurrent(nullptr);
    Input::SetCurrent(nullptr);
    Screen::SetCurrent(nullptr);
    SceneManager::SetCurrent(nullptr);
    Random::SetCurrent(nullptr);
    KeyValueStore::SetCurrent(nullptr);
    Time::SetCurrent(nullptr);
    DebugLog::SetCurrent(nullptr);
    g_current.Release(this);
}

void Engine::LoadFirstScene(int index) {
    const BlockPool::Scope pooled(scene_->pool());
    scenes_.LoadNow(*scene_, index);
}

void Engine::FeedUiPointer() {
    const PointerState& p = input_.pointer();
    if (p.down) ui_.PointerDown(p.position);
    if (p.up) ui_.PointerUp(p.position);
}

void Engine::RunFrame(float realDelta) {
    const BlockPool::Scope pooled(scene_->pool());  // what the frame starts lives in its scene
    input_.BeginFrame();  // edges (press, release) belong to this frame only
    FeedUiPointer();      // the UI sees the same edges as the game
    // A full-screen advertisement holds game time and ducks the sound while it shows.
    time_.SetHeld(ads_->isShowing());
    mixer_.SetDuckGain(ads_->isShowing() ? kAdDuckGain : 1.0f);
    time_.Advance(realDelta);  // every later step reads the same delta
    scene_->StartPending();    // Start runs before a component's first Update
    // Fixed steps; each step delivers its trigger contacts before the next one.
    lastSteps_ = fixedClock_.Advance(time_.deltaTime(), time_.fixedDeltaTime(), stepper_);
    ui_.DispatchPointerEvents();  // clicks run as the frame's first game logic
    // Service results arrive on the main thread, after this frame's clicks (a skip) and
    // before the game's Update.
    ads_->Tick(time_.unscaledDeltaTime());
    games_->Tick();
    scene_->Update();
    scene_->routines().Resume(time_);  // waits count scaled game time
    scene_->LateUpdate();              // cameras follow what moved this frame
    ui_.Refresh();                     // UI rectangles as they will be drawn
    if (renderer_) renderer_->Draw(*scene_);
    scene_->FlushDestroyed();  // destruction takes effect last, never mid-pass
    store_->Commit();          // one transaction for the frame's writes
    // A save read late replaces what the scene was built on: build it again from the save.
    if (store_->TakeReloaded() && !scenes_.loadPending())
        scenes_.LoadScene(scenes_.activeSceneIndex());
    audioDevice_->Pump(time_.unscaledDeltaTime());  // a headless device keeps sound in real time
    scenes_.LoadPending(*scene_);                   // a reload builds the next frame's scene
}
