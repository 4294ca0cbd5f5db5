/*
 * Runs a FrameLoop through pause and resume with a moving ball and looping music, so that game
 * time, physics and sound can each be seen to stop. The store counts commits to show that pausing
 * saves once. While paused, Tick returns false and still draws; after Resume it runs frames again.
 */
#include <gtest/gtest.h>

#include "platform/audio/AudioSource.h"
#include "platform/engine/FrameLoop.h"
#include "platform/physics/CircleCollider2D.h"
#include "platform/physics/Rigidbody2D.h"
#include "support/TestEngine.h"

namespace {

class CountingStore : public MemoryStore {
  public:
    void Commit() override { ++commits; }
    int commits = 0;
};

class Drawn : public FrameRenderer {
  public:
    void Draw(Scene&) override { ++draws; }
    int draws = 0;
};

}  // namespace

TEST(FrameLoop, PauseStopsGameTimePhysicsAndSoundAndCommitsFirst) {
    auto owned = std::make_unique<CountingStore>();
    // Kept for reading the count, as ownership moves into the engine on the next line.
    CountingStore* store = owned.get();
    TestEngine t(std::move(owned));
    GameObject* ball = nullptr;
    AudioSource* music = nullptr;
    t.Load([&](Scene& s) {
        ball = &s.CreateObject("Ball");
        // Without gravity and with a steady upward speed, any physics step would show as a change
        // of position.
        ball->AddComponent<Rigidbody2D>(BodyDef{.gravityScale = 0.0f, .velocity = {0.0f, 3.0f}});
        ball->AddComponent<CircleCollider2D>(ColliderDef{.radius = 0.5f});
        auto clip =
            std::make_shared<const AudioClip>("loop", 44100, std::vector<float>(44100, 0.5f));
        music = &ball->AddComponent<AudioSource>(AudioSourceDef{.clip = clip, .loop = true});
    });
    FrameLoop loop(t.engine());
    loop.Tick(TestEngine::kFrame);
    music->Play();
    loop.Tick(TestEngine::kFrame);
    EXPECT_EQ(loop.frame(), 2u);

    // Compared as a difference, so commits made before the pause do not matter.
    const int commits = store->commits;
    loop.Pause();
    EXPECT_EQ(store->commits, commits + 1);
    const double time = t.time().time();
    const uint64_t frames = t.time().frameCount();
    const glm::vec3 at = ball->transform().position();
    const uint64_t rendered = t.engine().mixer().renderedFrames();
    Drawn drawn;
    // Thirty ticks of 0.5 s pass 15 s to the paused loop, none of which may reach the game clock.
    for (int i = 0; i < 30; ++i) EXPECT_FALSE(loop.Tick(0.5f, &drawn));
    EXPECT_EQ(drawn.draws, 30) << "the frozen scene is still drawn";
    EXPECT_EQ(t.time().time(), time);
    EXPECT_EQ(t.time().frameCount(), frames);
    EXPECT_EQ(ball->transform().position(), at);
    EXPECT_EQ(t.engine().mixer().renderedFrames(), rendered) << "the music holds its place";
    EXPECT_EQ(loop.frame(), 2u);
    loop.Pause();
    EXPECT_EQ(store->commits, commits + 1) << "pausing twice commits once";

    loop.Resume();
    // The 30 s passed here are replaced by kResumeDelta, so the ball does not leap ahead.
    EXPECT_TRUE(loop.Tick(30.0f));
    // The time away is not game time: the first frame back is one ordinary frame.
    EXPECT_NEAR(t.time().time() - time, FrameLoop::kResumeDelta, 1e-6);
    EXPECT_GT(ball->transform().position().y, at.y);
    EXPECT_TRUE(music->isPlaying());
    EXPECT_EQ(loop.frame(), 3u);
}
