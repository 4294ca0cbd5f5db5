// The whole game scene in the test harness: the shipped content, a memory (or given) store,
// scripted input, stepped by hand. Pointer positions are screen pixels, origin bottom left.
#pragma once

#include <cstdio>
#include <cstdlib>
#include <functional>
#include <memory>
#include <string_view>

#include "content/Content.h"
#include "platform/null/ScriptedInput.h"
#include "platform/storage/MemoryStore.h"
#include "platform/ui/Button.h"
#include "platform/ui/RectTransform.h"
#include "scene/GameScene.h"
#include "support/TestEngine.h"

class GameSession {
  public:
    /// The shipped content, loaded once per test process.
    static const Content& SharedContent() {
        static const ContentResult loaded = Content::Load();
        if (!loaded) {
            std::fprintf(stderr, "GameSession: %s\n", loaded.error().c_str());
            std::abort();
        }
        return *loaded.value();
    }

    /// The shipped content with no orb laid out: a run that hits nothing, whatever the seed.
    static const Content& EmptyField() {
        static const Content empty = [] {
            Content c = SharedContent();
            c.tunables.orbSpawner.numCopies = 0;
            return c;
        }();
        return empty;
    }

    /// A memory store holding what `fill` writes: the save a session starts from.
    static std::unique_ptr<MemoryStore> StoreWith(const std::function<void(MemoryStore&)>& fill) {
        auto store = std::make_unique<MemoryStore>();
        fill(*store);
        return store;
    }

    /// `clips` (not owned, may be null: a silent game) gives the sounds their clips.
    explicit GameSession(std::unique_ptr<KeyValueStore> store = nullptr, uint64_t seed = 1,
                         const Content& content = SharedContent(), ClipLibrary* clips = nullptr,
                         TestEngine::Clients clients = {})
        : t(std::move(store), seed, std::move(clients)), content_(&content), clips_(clips) {
        t.Load([this](Scene& scene) { GameScene::Build(scene, *content_, clips_); });
    }

    void Step(int frames = 1) { t.Step(frames); }
    /// Steps until `done()` holds or `limit` frames passed; returns whether it held.
    template <class Pred>
    bool StepUntil(Pred done, int limit = 600) {
        for (int i = 0; i < limit; ++i) {
            if (done()) return true;
            t.Step();
        }
        return done();
    }

    glm::vec2 centre() const { return {270.0f, 480.0f}; }
    void Press(glm::vec2 p) { t.input().MouseDown(p, 0); }
    void Release(glm::vec2 p) { t.input().MouseUp(p, 0); }
    void Move(glm::vec2 p) { t.input().MouseMove(p); }
    /// Press, hold for `holdFrames` frames, release at `at`, one frame more.
    void Fling(glm::vec2 at, int holdFrames = 5) {
        Press(centre());
        Step();
        Move(at);
        Step(holdFrames);
        Release(at);
        Step();
    }

    /// Presses and releases at the centre of the named button, as a player's tap (two frames).
    /// False when no such button shows.
    bool Tap(std::string_view button) {
        Button* b = t.engine().ui().FindButton(button);
        if (!b) return false;
        const glm::vec2 at = b->GetComponent<RectTransform>()->screenRect().center();
        Press(at);
        Step();
        Release(at);
        Step();
        return true;
    }

    TestEngine t;

  private:
    const Content* content_;
    ClipLibrary* clips_;
};
