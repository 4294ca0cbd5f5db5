// The test harness: an engine with a memory store, a scripted random source and scripted
// input, stepped by hand in frames of 1/60 s.
#pragma once

#include <functional>
#include <memory>

#include "platform/device/Random.h"
#include "platform/engine/Engine.h"
#include "platform/null/ScriptedInput.h"
#include "platform/storage/MemoryStore.h"

class TestEngine {
  public:
    static constexpr float kFrame = 1.0f / 60.0f;

    /// The service clients; each defaults to the local one with its defaults.
    struct Clients {
        std::unique_ptr<AdClient> ads;
        std::unique_ptr<GamesClient> games;
    };

    /// `store` defaults to a fresh memory store.
    explicit TestEngine(std::unique_ptr<KeyValueStore> store = nullptr, uint64_t seed = 1,
                        Clients clients = {}) {
        auto random = std::make_unique<ScriptedRandom>(seed);
        random_ = random.get();
        auto input = std::make_unique<ScriptedInput>();
        input_ = input.get();
        EngineConfig config;
        config.input = std::move(input);
        config.store = store ? std::move(store) : std::make_unique<MemoryStore>();
        config.random = std::move(random);
        config.ads = std::move(clients.ads);
        config.games = std::move(clients.games);
        engine_ = std::make_unique<Engine>(std::move(config));
    }

    Engine& engine() { return *engine_; }
    Scene& scene() { return engine_->scene(); }
    Time& time() { return engine_->time(); }
    KeyValueStore& store() { return engine_->store(); }
    ScriptedRandom& random() { return *random_; }
    DebugLog& log() { return engine_->log(); }
    /// Events queued here arrive at the next frame's input poll.
    ScriptedInput& input() { return *input_; }
    PhysicsWorld& physics() { return engine_->physics(); }

    /// Registers `builder` as scene 0 and loads it.
    void Load(std::function<void(Scene&)> builder) {
        engine_->scenes().Register(0, std::move(builder));
        engine_->LoadFirstScene(0);
    }
    void Step(int frames = 1, float frameTime = kFrame) {
        for (int i = 0; i < frames; ++i) engine_->RunFrame(frameTime);
    }

  private:
    std::unique_ptr<Engine> engine_;
    ScriptedRandom* random_ = nullptr;
    ScriptedInput* input_ = nullptr;
};
