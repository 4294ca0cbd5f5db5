// The engine: owns the services of one game session and runs its frame.
#pragma once

#include <memory>

#include "platform/audio/AudioDevice.h"
#include "platform/audio/Mixer.h"
#include "platform/device/DebugLog.h"
#include "platform/device/Haptics.h"
#include "platform/device/Random.h"
#include "platform/device/Screen.h"
#include "platform/device/Vibration.h"
#include "platform/input/Input.h"
#include "platform/physics/PhysicsWorld.h"
#include "platform/scene/Scene.h"
#include "platform/scene/SceneManager.h"
#include "platform/services/AdClient.h"
#include "platform/services/GamesClient.h"
#include "platform/storage/KeyValueStore.h"
#include "platform/time/FixedStepClock.h"
#include "platform/time/Time.h"
#include "platform/ui/UiSystem.h"

/// What a session is built from; every field has a working default.
struct EngineConfig {
    /// Defaults to a memory store.
    std::unique_ptr<KeyValueStore> store;
    /// Defaults to a SeededRandom with `seed`.
    std::unique_ptr<Random> random;
    uint64_t seed = 0;
    /// Defaults to the null device. One that fails to open is replaced by the null device:
    /// the session runs silent, and Engine::audioStatus() says why.
    std::unique_ptr<AudioDevice> audioDevice;
    /// Defaults to none: vibrations show as on-screen pulses.
    std::unique_ptr<Haptics> haptics;
    /// Where input comes from; defaults to a scripted backend with nothing queued.
    std::unique_ptr<InputBackend> input;
    /// Default to the local clients with their defaults (scores kept in memory).
    std::unique_ptr<AdClient> ads;
    std::unique_ptr<GamesClient> games;
};

/// Draws a frame of the scene; the headless loop has none.
class FrameRenderer {
  public:
    virtual ~FrameRenderer() = default;
    virtual void Draw(Scene& scene) = 0;
};

class Engine {
  public:
    /// The sound's gain while a full-screen advertisement shows.
    static constexpr float kAdDuckGain = 0.2f;

    explicit Engine(EngineConfig config = {});
    Engine(const Engine&) = delete;
    Engine& operator=(const Engine&) = delete;
    /// Commits pending writes, then destroys the scene (OnDestroy runs) before the services.
    ~Engine();

    /// The engine of this session. Exactly one exists at a time.
    static Engine& Current();

    /// Builds scene `index` at once (the start-up load).
    void LoadFirstScene(int index);
    /// One frame of `realDelta` seconds of wall time.
    void RunFrame(float realDelta);

    Time& time() { return time_; }
    Scene& scene() { return *scene_; }
    SceneManager& scenes() { return scenes_; }
    KeyValueStore& store() { return *store_; }
    Random& random() { return *random_; }
    DebugLog& log() { return log_; }
    Mixer& mixer() { return mixer_; }
    AudioDevice& audioDevice() { return *audioDevice_; }
    /// Fails, with the device's words, when the configured audio device did not open and the
    /// session runs silent.
    const Status& audioStatus() const { return audioStatus_; }
    UiSystem& ui() { return ui_; }
    Vibration& vibration() { return vibration_; }
    Input& input() { return input_; }
    PhysicsWorld& physics() { return physics_; }
    Screen& screen() { return screen_; }
    AdClient& ads() { return *ads_; }
    GamesClient& games() { return *games_; }

    /// What the fixed steps advance: the physics world unless replaced; nullptr steps nothing.
    void SetFixedStepper(FixedStepper* stepper) { stepper_ = stepper; }
    /// Not owned; nullptr draws nothing.
    void SetRenderer(FrameRenderer* renderer) { renderer_ = renderer; }
    /// Fixed steps taken by the last frame.
    int lastFrameSteps() const { return lastSteps_; }
    /// The time the fixed steps have not yet used up, carried into the next frame.
    FixedStepClock& fixedClock() { return fixedClock_; }

  private:
    void FeedUiPointer();

    DebugLog log_;
    Time time_;
    std::unique_ptr<KeyValueStore> store_;
    std::unique_ptr<Random> random_;
    SceneManager scenes_;
    Screen screen_;
    Input input_;
    // Outlives the scene: components leave the world as the scene is torn down.
    PhysicsWorld physics_;
    FixedStepClock fixedClock_;
    // The device is closed before the mixer it pulls goes; both outlive the scene's sources.
    Mixer mixer_;
    std::unique_ptr<AudioDevice> audioDevice_;
    Status audioStatus_;
    UiSystem ui_;
    Vibration vibration_;
    // Their pending handlers hold only references that test for liveness.
    std::unique_ptr<AdClient> ads_;
    std::unique_ptr<GamesClient> games_;
    FixedStepper* stepper_ = &physics_;
    FrameRenderer* renderer_ = nullptr;
    int lastSteps_ = 0;
    // Last member: destroyed first, while every service its components use still exists.
    std::unique_ptr<Scene> scene_;
};
