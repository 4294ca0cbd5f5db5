// A run recorded in one session plays again to the same state in another, and the verifier
// refuses what no honest client sends.
#include <fmt/format.h>
#include <gtest/gtest.h>

#include <algorithm>
#include <cctype>
#include <cmath>
#include <cstdlib>
#include <fstream>
#include <functional>
#include <iterator>
#include <limits>
#include <memory>
#include <string>
#include <vector>

#include "content/Content.h"
#include "game/DailyRun.h"
#include "game/GameManager.h"
#include "platform/engine/Engine.h"
#include "platform/input/InputTap.h"
#include "platform/null/ScriptedInput.h"
#include "platform/physics/Collider2D.h"
#include "platform/physics/Rigidbody2D.h"
#include "platform/services/LocalAdClient.h"
#include "platform/services/LocalGamesClient.h"
#include "platform/storage/MemoryStore.h"
#include "platform/ui/Button.h"
#include "platform/ui/RectTransform.h"
#include "platform/ui/UiSystem.h"
#include "scene/GameScene.h"
#include "session/AutoPlayer.h"
#include "session/Loadout.h"
#include "session/Replay.h"
#include "session/ReplayPlayer.h"
#include "session/ReplayRecorder.h"
#include "session/ReplayVerifier.h"
#include "session/StateDump.h"
#include "support/GameSession.h"

namespace {

constexpr float kFrame = 1.0f / 60.0f;

uint64_t Fingerprint(const Scene& scene) { return StateDump::Fingerprint(scene); }

/// The game scene as the program runs it: its input behind the recorder's tap, every frame
/// recorded, and the state dumped at each game over.
class RecordedSession {
  public:
    RecordedSession(std::unique_ptr<MemoryStore> store, uint64_t seed, bool touch,
                    std::unique_ptr<GamesClient> games = nullptr,
                    std::unique_ptr<AdClient> ads = nullptr)
        : engine_(Config(std::move(store), seed, std::move(games), std::move(ads))),
          recorder_(engine_, GameSession::SharedContent(), *tap_) {
        input_->SetTouchDevice(touch);
        engine_.scenes().Register(0, [this](Scene& scene) {
            recorder_.BeforeBuild();
            GameScene::Build(scene, GameSession::SharedContent());
        });
        engine_.LoadFirstScene(0);
        recorder_.Begin(0);
    }

    void Step(int frames = 1) {
        for (int i = 0; i < frames; ++i) {
            // A new best seals its run inside the frame, any other game over after it.
            const int before = recorder_.runs();
            if (bot_) bot_->BeforeFrame(engine_);
            engine_.RunFrame(kFrame);
            ++frame_;
            recorder_.AfterFrame(frame_);
            if (recorder_.runs() != before) {
                dump_ = StateDump::ToJson(frame_, engine_.scenes().loadCount(), engine_.store(),
                                          engine_.scene());
                fingerprint_ = Fingerprint(engine_.scene());
            }
        }
    }
    void Fling(glm::vec2 at, bool touch, int hold = 4) {
        input_->PointerDown({270.0f, 480.0f}, touch);
        Step();
        input_->PointerMove(at, touch);
        Step(hold);
        input_->PointerUp(at, touch);
        Step();
    }
    /// A tap at the centre of the named button, as a player taps it (two frames).
    bool Tap(std::string_view button, bool touch) {
        Button* b = engine_.ui().FindButton(button);
        if (!b) return false;
        const glm::vec2 at = b->GetComponent<RectTransform>()->screenRect().center();
        input_->PointerDown(at, touch);
        Step();
        input_->PointerUp(at, touch);
        Step();
        return true;
    }
    template <typename Pred>
    void StepUntil(Pred done, int limit) {
        for (int i = 0; i < limit && !done(); ++i) Step();
    }
    bool StepUntilRecorded(int limit) {
        const int before = recorder_.runs();
        for (int i = 0; i < limit && recorder_.runs() == before; ++i) Step();
        return recorder_.runs() != before;
    }

    /// From the next frame the bot plays, as --autoplay does.
    void Autoplay(AutoPlayerDef def) { bot_ = std::make_unique<AutoPlayer>(*input_, def); }

    ScriptedInput& input() { return *input_; }
    KeyValueStore& store() { return engine_.store(); }
    AdClient& ads() { return engine_.ads(); }
    ReplayRecorder& recorder() { return recorder_; }
    const std::string& dumpAtGameOver() const { return dump_; }
    /// Where every object was at the game over, to the bit.
    uint64_t fingerprintAtGameOver() const { return fingerprint_; }

  private:
    EngineConfig Config(std::unique_ptr<MemoryStore> store, uint64_t seed,
                        std::unique_ptr<GamesClient> games, std::unique_ptr<AdClient> ads) {
        EngineConfig config;
        config.store = std::move(store);
        config.games = std::move(games);
        config.ads = std::move(ads);
        config.seed = seed;
        auto scripted = std::make_unique<ScriptedInput>();
        input_ = scripted.get();
        auto tap = std::make_unique<InputTap>(std::move(scripted));
        tap_ = tap.get();
        config.input = std::move(tap);
        return config;
    }

    ScriptedInput* input_ = nullptr;
    InputTap* tap_ = nullptr;
    std::unique_ptr<AutoPlayer> bot_;
    Engine engine_;
    ReplayRecorder recorder_;
    uint64_t frame_ = 0;
    std::string dump_;
    uint64_t fingerprint_ = 0;
};

/// Plays `bytes` again and dumps the state after its last frame, with its fingerprint.
std::string ReplayDump(const std::string& bytes, uint64_t* fingerprint = nullptr) {
    Expected<Replay> replay = Replay::Decode(bytes);
    EXPECT_TRUE(replay) << replay.error();
    if (!replay) return {};
    ReplayPlayer player(*replay, GameSession::SharedContent());
    while (player.Step()) {
    }
    EXPECT_TRUE(player.gameOver());
    if (fingerprint) *fingerprint = Fingerprint(player.engine().scene());
    return StateDump::ToJson(player.sessionFrame(), player.sessionLoads(), player.engine().store(),
                             player.engine().scene());
}

/// A save that has played before: money, statistics, a best level and challenge progress, a
/// reward waiting to be offered, upgrade prices.
std::unique_ptr<MemoryStore> Played() {
    return GameSession::StoreWith([](MemoryStore& s) {
        s.SetFloat("Currency", 20.0f);
        s.SetInt("Level", 3);
        s.SetInt("OrbsHit", 41);
        s.SetInt("Deaths", 5);
        s.SetInt("Challenge_Progression", 7);
        s.SetFloat("Reward", 1.5f);
    });
}

std::unique_ptr<MemoryStore> Upgraded() {
    return GameSession::StoreWith([](MemoryStore& s) {
        s.SetInt("Drag Amount", 2);
        s.SetInt("Drag", 4);
        s.SetInt("Mutiply Xp Amount", 1);
        s.SetInt("Xp Amount", 20);
    });
}

/// One honest run: a few flings up into the orbs, then one into the wall.
std::string RecordOneRun(RecordedSession& s, bool touch) {
    for (int i = 0; i < 3; ++i) {
        s.Fling({200.0f + 40.0f * static_cast<float>(i), 900.0f}, touch, 2);
        s.Step(40);
    }
    s.Fling({530.0f, 480.0f}, touch);
    EXPECT_TRUE(s.StepUntilRecorded(3000)) << "the run never ended";
    return s.recorder().lastRun();
}

struct Recorded {
    std::string bytes;
    int level = 0;
};

/// A run of the fresh save, recorded once per test process.
const Recorded& HonestRun() {
    static const Recorded run = [] {
        RecordedSession s(nullptr, 7, false);
        Recorded r;
        r.bytes = RecordOneRun(s, false);
        r.level = s.recorder().lastLevel();
        return r;
    }();
    return run;
}

std::shared_ptr<const Content> SharedContentPtr() {
    static const std::shared_ptr<const Content> content =
        std::make_shared<const Content>(GameSession::SharedContent());
    return content;
}

Replay Decoded(const std::string& bytes) {
    Expected<Replay> r = Replay::Decode(bytes);
    EXPECT_TRUE(r) << r.error();
    return r ? *r : Replay{};
}

}  // namespace

// [SECTION] Recording and playing again

TEST(Replay, ARunPlaysAgainToTheStateItsSessionDumpedAtTheGameOver) {
    struct Case {
        const char* name;
        std::function<std::unique_ptr<MemoryStore>()> save;
        bool touch;
        uint64_t seed;
        // The session plays a run first and records the one after the reload.
        bool secondRun;
        // A colour is bought on the start screen before the first press.
        bool buysFirst = false;
        // The game over's draw asks for the interstitial, and the network has one ready: the
        // run ends under its card.
        bool adShown = false;
        bool adsNeverReady = false;
        // The session showed an advertisement before, so the run's is not its first.
        bool earlierShow = false;
    } cases[] = {
        {"a fresh save, the mouse", [] { return nullptr; }, false, 3, false},
        {"upgrades", Upgraded, false, 11, false},
        {"touches", [] { return nullptr; }, true, 11, false},
        {"a run after a reload mid-session, under the interstitial", [] { return nullptr; }, false,
         5, true, false, true},
        {"the same run with no interstitial ready", [] { return nullptr; }, false, 5, true, false,
         false, true},
        {"the same run under the session's second show", [] { return nullptr; }, false, 5, true,
         false, true, false, true},
        {"a save that has played, a colour bought first", Played, false, 13, false, true},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        std::string bytes, dump;
        uint64_t recorded = 0;
        {
            // One session at a time: the game's singletons belong to the live one.
            RecordedSession s(
                c.save(), c.seed, c.touch, nullptr,
                std::make_unique<LocalAdClient>(LocalAdClientDef{.neverReady = c.adsNeverReady}));
            if (c.earlierShow) {
                // The start screen waits out a show, as after a rewarded video on the board.
                s.StepUntil([&s] { return s.ads().IsReady("rewardedVideo"); }, 600);
                s.ads().Show("rewardedVideo", {});
                ASSERT_TRUE(s.ads().isShowing());
                s.StepUntil([&s] { return !s.ads().isShowing(); }, 600);
            }
            if (c.secondRun) {
                s.Fling({270.0f, 900.0f}, c.touch, 2);
                s.Step(30);
                // The developer key that wipes the save reloads the scene: the next run
                // starts from a session that has played.
                s.input().KeyPress(Key::R);
                s.Step(3);
            }
            if (c.buysFirst) {
                s.Step(2);
                ASSERT_TRUE(s.Tap("StoreButton", c.touch));
                ASSERT_TRUE(s.Tap("Colour Lime", c.touch));
                ASSERT_TRUE(s.Tap("BuyButton", c.touch));
            }
            bytes = RecordOneRun(s, c.touch);
            dump = s.dumpAtGameOver();
            recorded = s.fingerprintAtGameOver();
            EXPECT_EQ(dump.find("Ad closes in") != std::string::npos, c.adShown)
                << "the interstitial's card in the dump at the game over";
            if (c.buysFirst) {
                ASSERT_EQ(s.store().GetString("Lime"), "Lime") << "the purchase never happened";
                EXPECT_EQ(s.store().GetFloat("Currency"), 17.0f);
            }
        }
        ASSERT_FALSE(bytes.empty());
        uint64_t replayed = 0;
        EXPECT_EQ(ReplayDump(bytes, &replayed), dump);
        EXPECT_EQ(replayed, recorded);
    }
}

TEST(Replay, TheRecordingCarriesTheLoadoutAndWhereTheRunStarted) {
    std::string bytes;
    std::unique_ptr<MemoryStore> save = Upgraded();
    save->SetString("GamesToken", "the player's secret");
    save->SetString("GamesName", "Player 1234");
    {
        RecordedSession s(std::move(save), 2, false);
        s.Step(10);
        bytes = RecordOneRun(s, false);
    }
    const Replay r = Decoded(bytes);
    EXPECT_EQ(r.build, Replay::ThisBuild());
    EXPECT_EQ(r.contentHash, GameSession::SharedContent().hash);
    EXPECT_EQ(r.startFrame, 0u);
    EXPECT_EQ(r.startLoads, 1);
    // The upgrades as saved, and what the first scene load granted (the default colour and
    // shape); never the token.
    for (const LoadoutEntry& e : Loadout::Read(*Upgraded(), GameSession::SharedContent()))
        EXPECT_NE(std::find(r.loadout.begin(), r.loadout.end(), e), r.loadout.end()) << e.key;
    EXPECT_EQ(r.loadout.size(), 6u);
    for (const LoadoutEntry& e : r.loadout) {
        EXPECT_NE(e.key, "GamesToken");
        EXPECT_NE(e.key, "GamesName");
    }
    EXPECT_GT(r.events.size(), 8u);
}

// The same field for everyone: a daily run is recorded as one, with nothing bought whatever
// the save holds, and plays again to the same end from what its file says.
TEST(Replay, ADailyRunIsMarkedWithItsDayAndPlaysAgainWithoutThePurchases) {
    std::string bytes;
    uint64_t recorded = 0;
    {
        DailyRun::Request("2027-01-02");
        RecordedSession s(Upgraded(), 4, false);
        bytes = RecordOneRun(s, false);
        recorded = s.fingerprintAtGameOver();
    }
    Replay r = Decoded(bytes);
    EXPECT_EQ(r.daily, "2027-01-02");
    for (const std::string& key : Loadout::Keys(GameSession::SharedContent()))
        for (const LoadoutEntry& e : r.loadout)
            EXPECT_NE(e.key, key) << "the upgrades the save holds are not the run's";
    EXPECT_TRUE(Loadout::Check(r.loadout, GameSession::SharedContent(), true));
    uint64_t replayed = 0;
    ReplayDump(bytes, &replayed);
    EXPECT_EQ(replayed, recorded);
    DailyRun::Reset();

    r.daily = "2027-1-02";
    EXPECT_FALSE(Replay::Decode(r.Encode()));
}

TEST(Replay, EveryFieldOfAFrameAndAnEventSurvivesTheFile) {
    Replay r;
    r.build = "test build";
    r.contentHash = 0x0123456789abcdefULL;
    r.random = {0xfedcba9876543210ULL, 0x1357u};
    r.clock = {12.25, 13.5, 99, 0.5f, 0.001f};
    r.fixedRemainder = 0.0004;
    r.xp = 0.75f;
    r.burstStart = 10;
    r.burstAdding = 39;
    r.startFrame = 1234;
    r.startLoads = 3;
    r.loadout = {{"Speed", ValueKind::Int, 2, 0.0f, {}},
                 {"EzSpeed", ValueKind::Real, 0, 4.0f, {}},
                 {"Combo++", ValueKind::String, 0, 0.0f, "Combo++"}};
    r.screenWidth = 390;
    r.screenHeight = 844;
    r.touchPath = true;
    const InputEvent events[] = {
        {InputEventType::TouchDown, {1.5f, -2.25f}, 7, 0, Key::None},
        {InputEventType::TouchMove, {3.0f, 4.0f}, -9, 0, Key::None},
        {InputEventType::TouchUp, {5.0f, 6.0f}, 7, 0, Key::None},
        {InputEventType::TouchCancel, {}, 3, 0, Key::None},
        {InputEventType::MouseMove, {0.125f, 960.0f}, 0, 0, Key::None},
        {InputEventType::MouseDown, {10.0f, 20.0f}, 0, 2, Key::None},
        {InputEventType::MouseUp, {11.0f, 21.0f}, 0, 1, Key::None},
        {InputEventType::KeyDown, {}, 0, 0, Key::R},
        {InputEventType::KeyUp, {}, 0, 0, Key::A},
        {InputEventType::FocusLost, {}, 0, 0, Key::None},
    };
    r.events.assign(std::begin(events), std::end(events));
    r.frames = {{kFrame, 4, false, true, 390, 844},
                {kFrame, 0, true, true, 390, 844},
                {0.02f, 6, false, false, 844, 390},
                {0.0f, 0, false, false, 844, 390}};
    // A show begins in the first frame and another in the third, over a hold.
    r.frames[0].adShow = r.frames[2].adShow = true;
    r.adShows = {{3, true, 5.0f}, {41, false, 0.25f}};
    for (const bool compress : {false, true}) {
        SCOPED_TRACE(compress ? "compressed" : "stored");
        const Replay back = Decoded(r.Encode(compress));
        EXPECT_EQ(back.adShows, r.adShows);
        EXPECT_EQ(back.build, r.build);
        EXPECT_EQ(back.contentHash, r.contentHash);
        EXPECT_EQ(back.random.state, r.random.state);
        EXPECT_EQ(back.random.inc, r.random.inc);
        EXPECT_EQ(back.clock.time, r.clock.time);
        EXPECT_EQ(back.clock.unscaledTime, r.clock.unscaledTime);
        EXPECT_EQ(back.clock.frameCount, r.clock.frameCount);
        EXPECT_EQ(back.clock.timeScale, r.clock.timeScale);
        EXPECT_EQ(back.clock.fixedDeltaTime, r.clock.fixedDeltaTime);
        EXPECT_EQ(back.fixedRemainder, r.fixedRemainder);
        EXPECT_EQ(back.xp, r.xp);
        EXPECT_EQ(back.burstStart, r.burstStart);
        EXPECT_EQ(back.burstAdding, r.burstAdding);
        EXPECT_EQ(back.startFrame, r.startFrame);
        EXPECT_EQ(back.startLoads, r.startLoads);
        EXPECT_EQ(back.loadout, r.loadout);
        EXPECT_EQ(back.screenWidth, 390);
        EXPECT_TRUE(back.touchPath);
        ASSERT_EQ(back.frames.size(), r.frames.size());
        for (size_t i = 0; i < r.frames.size(); ++i) {
            SCOPED_TRACE(i);
            EXPECT_EQ(back.frames[i].delta, r.frames[i].delta);
            EXPECT_EQ(back.frames[i].events, r.frames[i].events);
            EXPECT_EQ(back.frames[i].held, r.frames[i].held);
            EXPECT_EQ(back.frames[i].touchPath, r.frames[i].touchPath);
            EXPECT_EQ(back.frames[i].screenWidth, r.frames[i].screenWidth);
            EXPECT_EQ(back.frames[i].screenHeight, r.frames[i].screenHeight);
            EXPECT_EQ(back.frames[i].adShow, r.frames[i].adShow);
        }
        ASSERT_EQ(back.events.size(), r.events.size());
        for (size_t i = 0; i < r.events.size(); ++i) {
            SCOPED_TRACE(i);
            EXPECT_EQ(back.events[i].type, r.events[i].type);
            EXPECT_EQ(back.events[i].position, r.events[i].position);
            EXPECT_EQ(back.events[i].finger, r.events[i].finger);
            EXPECT_EQ(back.events[i].button, r.events[i].button);
            EXPECT_EQ(back.events[i].key, r.events[i].key);
        }
    }
    // A run recorded before frames carried their shows still reads, with every frame as it was.
    Replay older = r;
    older.format = 2;
    const Replay back = Decoded(older.Encode(false));
    EXPECT_TRUE(back.adShows.empty());
    ASSERT_EQ(back.frames.size(), r.frames.size());
    for (size_t i = 0; i < r.frames.size(); ++i) {
        SCOPED_TRACE(i);
        EXPECT_FALSE(back.frames[i].adShow);
        EXPECT_EQ(back.frames[i].events, r.frames[i].events);
        EXPECT_EQ(back.frames[i].held, r.frames[i].held);
        EXPECT_EQ(back.frames[i].screenWidth, r.frames[i].screenWidth);
    }
    EXPECT_EQ(back.events.size(), r.events.size());
}

TEST(Replay, FiveMinutesOfBusyPlayAtASteadyFrameRateFitIn16KiB) {
    // A fling every two seconds, the aim moved every frame it is held, 60 frames a second
    // with a long frame now and then.
    Replay r;
    r.build = std::string(Replay::ThisBuild());
    SeededRandom jitter(4);
    const int frames = 5 * 60 * 60;
    for (int i = 0; i < frames; ++i) {
        ReplayFrame f;
        f.delta = i % 600 == 0 ? 0.05f : kFrame;
        f.screenWidth = r.screenWidth;
        f.screenHeight = r.screenHeight;
        const int phase = i % 120;
        if (phase < 20) {
            const InputEventType type = phase == 0    ? InputEventType::MouseDown
                                        : phase == 19 ? InputEventType::MouseUp
                                                      : InputEventType::MouseMove;
            r.events.push_back({type,
                                {static_cast<float>(jitter.Range(0, 540)),
                                 static_cast<float>(jitter.Range(0, 960))},
                                0,
                                0,
                                Key::None});
            f.events = 1;
        }
        r.frames.push_back(f);
    }
    if (!Replay::CanCompress()) GTEST_SKIP() << "this build stores replays uncompressed";
    EXPECT_LE(r.Encode().size(), 16u * 1024u);
}

/// The device's games service, keeping each run's recording as it is reported.
class RunsKept : public LocalGamesClient {
  public:
    struct Run {
        int64_t level;
        std::string board, replay;
    };
    explicit RunsKept(std::vector<Run>& runs) : runs_(runs) {}
    void ReportRun(int64_t score, std::string_view board, std::string replay,
                   ReportCompletion done) override {
        runs_.push_back({score, std::string(board), replay});
        LocalGamesClient::ReportRun(score, board, std::move(replay), std::move(done));
    }

  private:
    std::vector<Run>& runs_;
};

TEST(Replay, ANewBestReportsTheRunSealedInItsGameOversFrameAndItVerifies) {
    std::vector<RunsKept::Run> reported;
    std::string bytes;
    int level = 0;
    {
        // A save that has played: its next best level is reported.
        RecordedSession s(GameSession::StoreWith([](MemoryStore& m) { m.SetInt("Level", 0); }), 9,
                          false, std::make_unique<RunsKept>(reported));
        bytes = RecordOneRun(s, false);
        level = s.recorder().lastLevel();
    }
    ASSERT_GT(level, 0);
    ASSERT_EQ(reported.size(), 1u);
    EXPECT_EQ(reported[0].level, level);
    EXPECT_EQ(reported[0].replay, bytes) << "the run as the recorder sealed it, game over included";
    const VerifyResult r = ReplayVerifier(SharedContentPtr()).Verify({bytes, level, false});
    EXPECT_TRUE(r.verified) << r.reason;
}

// [SECTION] Verification

TEST(ReplayVerifier, AnHonestRunIsVerifiedAtTheLevelItReached) {
    const ReplayVerifier verifier(SharedContentPtr());
    const VerifyResult r = verifier.Verify({HonestRun().bytes, HonestRun().level, false});
    ASSERT_TRUE(r.verified) << r.reason;
    EXPECT_EQ(r.level, HonestRun().level);
    EXPECT_EQ(r.frames, Decoded(HonestRun().bytes).frames.size());
    EXPECT_GT(r.seconds, 1.0);
    // A free run is no day's run, whatever its loadout.
    const VerifyResult free = verifier.Verify({HonestRun().bytes, 1, true, "2027-01-02"});
    EXPECT_NE(free.reason.find("not the daily run of 2027-01-02: a free run"), std::string::npos)
        << free.reason;
}

TEST(ReplayVerifier, WhatNoHonestClientSendsIsRefusedWithItsReason) {
    const std::string& good = HonestRun().bytes;
    const Replay honest = Decoded(good);
    const auto edited = [&](const std::function<void(Replay&)>& edit) {
        Replay r = honest;
        edit(r);
        return r.Encode();
    };
    const auto delta = [&](float d) { return edited([d](Replay& r) { r.frames[5].delta = d; }); };
    std::string flipped = good;
    flipped[flipped.size() / 2] = static_cast<char>(flipped[flipped.size() / 2] ^ 0x10);
    std::string flippedStored = honest.Encode(false);
    flippedStored[flippedStored.size() / 2] =
        static_cast<char>(flippedStored[flippedStored.size() / 2] ^ 0x01);

    struct Case {
        const char* name;
        std::string bytes;
        int claimed;
        bool daily;
        const char* reason;
    } cases[] = {
        {"empty", "", 1, false, "not a replay"},
        {"truncated", good.substr(0, good.size() - 7), 1, false, "malformed"},
        {"truncated stored", honest.Encode(false).substr(0, 200), 1, false, "malformed"},
        {"one byte flipped", flipped, 1, false, "malformed"},
        {"one byte flipped, stored", flippedStored, 1, false, "malformed: the checksum"},
        {"frames out of order", edited([](Replay& r) {
             std::swap(r.frames[r.frames.size() - 1], r.frames[0]);
             std::swap(r.events.front(), r.events.back());
         }),
         1, false, "game over"},
        {"the frames after the game over cut off",
         edited([](Replay& r) { r.frames.resize(r.frames.size() / 2); }), 1, false, "no game over"},
        {"frames after the game over",
         edited([](Replay& r) { r.frames.push_back(r.frames.back()); }), 1, false,
         "the game was over at frame"},
        {"a delta time that is not a number", delta(std::numeric_limits<float>::quiet_NaN()), 1,
         false, "not a number"},
        {"a negative delta time", delta(-kFrame), 1, false, "negative delta"},
        {"a huge delta time", delta(1e30f), 1, false, "over the clock's cap"},
        {"over the 60-minute cap", edited([](Replay& r) {
             r.frames.assign(60 * 60 * 3 + 10, ReplayFrame{Time::kMaximumDeltaTime, 0, false, false,
                                                           r.screenWidth, r.screenHeight});
             r.events.clear();
         }),
         1, false, "over the cap"},
        {"an advertisement show before the session's first", edited([](Replay& r) {
             r.frames[3].adShow = true;
             r.adShows = {{0, false, 5.0f}};
         }),
         1, false, "an advertisement show out of range"},
        {"an advertisement show that never ends", edited([](Replay& r) {
             r.frames[3].adShow = true;
             r.adShows = {{1, false, std::numeric_limits<float>::infinity()}};
         }),
         1, false, "an advertisement show's length out of range"},
        {"more advertisement shows than any run sees", edited([](Replay& r) {
             ReplayFrame still = r.frames.back();
             still.events = 0;
             if (r.frames.size() <= Replay::kMaxAdShows)
                 r.frames.resize(Replay::kMaxAdShows + 1, still);
             for (size_t i = 0; i <= Replay::kMaxAdShows; ++i) r.frames[i].adShow = true;
             r.adShows.assign(Replay::kMaxAdShows + 1, ReplayAdShow{1, false, 5.0f});
         }),
         1, false, "over the cap: more than 1024 advertisement shows"},
        {"another build", edited([](Replay& r) { r.build = "orbfling 0.0 (elsewhere)"; }), 1, false,
         "unknown build"},
        {"other content", edited([](Replay& r) { r.contentHash ^= 1; }), 1, false,
         "unknown content"},
        {"an upgrade over its maximum", edited([](Replay& r) {
             r.loadout.push_back({"Speed", ValueKind::Int, 9, 0.0f, {}});
         }),
         1, false, "impossible loadout: \"Speed\" at level 9"},
        {"an effect its level does not give", edited([](Replay& r) {
             r.loadout.push_back({"Drag", ValueKind::Int, 40, 0.0f, {}});
         }),
         1, false, "impossible loadout: \"Drag\""},
        {"a key the game never saves", edited([](Replay& r) {
             r.loadout.push_back({"Hacks", ValueKind::Int, 1, 0.0f, {}});
         }),
         1, false, "\"Hacks\" is no key a run starts from"},
        {"the player's token", edited([](Replay& r) {
             r.loadout.push_back({"GamesToken", ValueKind::String, 0, 0.0f, "secret"});
         }),
         1, false, "\"GamesToken\" is no key a run starts from"},
        {"a daily run with a gadget", edited([](Replay& r) {
             r.loadout.push_back({"Combo++", ValueKind::String, 0, 0.0f, "Combo++"});
         }),
         1, true, "a daily run has no gadget"},
        {"a daily run with an upgrade", edited([](Replay& r) {
             r.loadout.push_back({"Speed", ValueKind::Int, 1, 0.0f, {}});
             r.loadout.push_back({"EzSpeed", ValueKind::Real, 0, 2.0f, {}});
         }),
         1, true, "a daily run has no upgrade"},
        {"another day's daily run", edited([](Replay& r) { r.daily = "2027-01-01"; }), 1, true,
         "not the daily run of : the run of 2027-01-01"},
        {"a forged level", good, HonestRun().level + 1, false, "claimed level"},
    };
    const ReplayVerifier verifier(SharedContentPtr());
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        const VerifyResult r = verifier.Verify({c.bytes, c.claimed, c.daily});
        EXPECT_FALSE(r.verified);
        EXPECT_NE(r.reason.find(c.reason), std::string::npos) << r.reason;
    }
}

// [SECTION] The same run on every build

// A bot's run recorded by the native build (g++, x86-64) and kept uncompressed, so the
// browser build reads it too: each build must play it to the same game over, to the bit.
TEST(ReplayDeterminism, ARecordedBotRunEndsInTheSameStateOnEveryBuild) {
    std::ifstream in(std::string(ORBFLING_FUZZ_CORPUS) + "/replay/bot-run-stored.ofr",
                     std::ios::binary);
    const std::string bytes{std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
    const Replay replay = Decoded(bytes);
    if (replay.contentHash != GameSession::SharedContent().hash)
        GTEST_SKIP() << "the shipped content changed since the run was recorded: record it again "
                        "with scripts/replay-fixture.sh";
    ReplayPlayer player(replay, GameSession::SharedContent());
    size_t over = 0;
    while (player.Step())
        if (over == 0 && player.gameOver()) over = player.played();
    EXPECT_EQ(over, replay.frames.size());
    EXPECT_EQ(player.level(), 1);
    EXPECT_EQ(player.engine().store().GetInt("OrbsHit"), 6);
    EXPECT_EQ(Fingerprint(player.engine().scene()), 0xafcda49dfa81c136ULL);
}

// The bot's runs from several starts, each ended on the fingerprint the native build measured
// (the table that scripts/replay-fixture.sh writes): seeds on the mouse and on touch, a save with
// upgrades, one with every gadget and the skilled bot reaching the hazards, and a daily run.
// Recorded in this build and played again in it, so the browser build, under Node, shows that it
// steps the same runs to the same bits. With ORBFLING_AGREEMENT_TABLE set, the table measured here
// is written there; with ORBFLING_AGREEMENT_RUNS, each recording and its fingerprint go to that
// folder, for the other build to play.
namespace {

constexpr int kRunsInARow = 3;

struct AgreedRun {
    std::string_view name;
    uint64_t fingerprint;
    int level;
    size_t frames;
};

#include "session/ReplayAgreement.inc"

std::unique_ptr<MemoryStore> WithEveryGadget() {
    return GameSession::StoreWith([](MemoryStore& s) {
        for (const auto& item : GameSession::SharedContent().gadgets)
            s.SetString(item.ItemName, item.ItemName);
        s.SetInt("Drag Amount", 1);
    });
}

/// Every upgrade at its top and every gadget: the longest runs the bot plays, deep into the
/// hazards' levels.
std::unique_ptr<MemoryStore> Maxed() {
    return GameSession::StoreWith([](MemoryStore& s) {
        for (const auto& item : GameSession::SharedContent().gadgets)
            s.SetString(item.ItemName, item.ItemName);
        s.SetInt("Drag Amount", 4);
        s.SetInt("Drag", 12);
        s.SetInt("Mutiply Xp Amount", 3);
        s.SetInt("Xp Amount", 59);
        s.SetInt("Speed", 3);
    });
}

}  // namespace

TEST(ReplayAgreement, TheBotsRunsEndOnTheFingerprintsTheNativeBuildMeasured) {
    struct Start {
        const char* name;
        uint64_t seed;
        bool touch;
        bool skilled;
        std::function<std::unique_ptr<MemoryStore>()> save;
        const char* daily;
    };
    const Start starts[] = {
        {"seed 7", 7, false, false, [] { return std::unique_ptr<MemoryStore>(); }, ""},
        {"seed 3 on touch", 3, true, false, [] { return std::unique_ptr<MemoryStore>(); }, ""},
        {"seed 11 upgraded", 11, false, false, Upgraded, ""},
        {"seed 5 every gadget, skilled", 5, false, true, WithEveryGadget, ""},
        {"seed 19 played, skilled", 19, true, true, Played, ""},
        {"seed 23 maxed, skilled", 23, true, true, Maxed, ""},
        {"seed 29 maxed", 29, false, false, Maxed, ""},
        {"daily 2027-01-02", 0, false, true, Upgraded, "2027-01-02"},
    };
    const char* tableOut = std::getenv("ORBFLING_AGREEMENT_TABLE");
    const char* runsOut = std::getenv("ORBFLING_AGREEMENT_RUNS");
    const uint64_t content = GameSession::SharedContent().hash;
    std::string table = fmt::format(
        "// The bot's runs at their game over as the native build (g++, x86-64) steps them, for\n"
        "// the content of hash {:#018x}. Written by scripts/replay-fixture.sh.\n"
        "constexpr uint64_t kAgreedContent = {:#018x}ULL;\n"
        "constexpr AgreedRun kAgreedRuns[] = {{\n",
        content, content);
    for (const Start& start : starts) {
        SCOPED_TRACE(start.name);
        // Three runs in a row from each start, as a player plays on: what one run leaves (the
        // money, the experience, the save) is where the next begins.
        std::vector<std::string> runs;
        std::vector<uint64_t> recorded;
        std::vector<int> levels;
        {
            // The session goes before its runs are played again: one engine at a time.
            if (*start.daily) DailyRun::Request(start.daily);
            RecordedSession s(start.save(), start.seed, start.touch);
            s.Autoplay(AutoPlayerDef{.skilled = start.skilled});
            for (int run = 0; run < kRunsInARow; ++run) {
                ASSERT_TRUE(s.StepUntilRecorded(60 * 60 * 5)) << "no game over in five minutes";
                runs.push_back(s.recorder().lastRun());
                recorded.push_back(s.fingerprintAtGameOver());
                levels.push_back(s.recorder().lastLevel());
            }
            DailyRun::Reset();
        }
        for (size_t run = 0; run < runs.size(); ++run) {
            const std::string name = fmt::format("{} #{}", start.name, run + 1);
            SCOPED_TRACE(name);
            const Replay replay = Decoded(runs[run]);
            uint64_t replayed = 0;
            ReplayDump(runs[run], &replayed);
            EXPECT_EQ(replayed, recorded[run]) << "played again in the build that recorded it";
            EXPECT_EQ(replay.daily, run == 0 ? start.daily : "");
            const AgreedRun measured{"", recorded[run], levels[run], replay.frames.size()};
            table += fmt::format("    {{\"{}\", {:#018x}ULL, {}, {}}},\n", name,
                                 measured.fingerprint, measured.level, measured.frames);
            if (runsOut) {
                std::string slug = name;
                for (char& c : slug)
                    if (!std::isalnum(static_cast<unsigned char>(c))) c = '-';
                const std::string file = fmt::format("{}/{}", runsOut, slug);
                std::ofstream(file + ".ofr", std::ios::binary) << runs[run];
                std::ofstream(file + ".state") << fmt::format("{:016x}\n", recorded[run]);
            }
            const AgreedRun* agreed = nullptr;
            for (const AgreedRun& a : kAgreedRuns)
                if (a.name == name) agreed = &a;
            if (!agreed) {
                ADD_FAILURE() << "not in the table: run scripts/replay-fixture.sh";
                continue;
            }
            EXPECT_EQ(measured.fingerprint, agreed->fingerprint)
                << std::hex << measured.fingerprint;
            EXPECT_EQ(measured.level, agreed->level);
            EXPECT_EQ(measured.frames, agreed->frames);
        }
    }
    table += "};\n";
    if (tableOut) std::ofstream(tableOut) << table;
    EXPECT_EQ(content, kAgreedContent)
        << "the shipped content changed since the table was measured: scripts/replay-fixture.sh "
           "measures it again";
}

// The builds the tests above show agreeing trust each other's runs; any other build, version or
// compiler is another build.
TEST(ReplayAgreement, TheVerifierKnowsTheSiblingBuildsAndNoOther) {
    const std::string version(Replay::ThisBuild().substr(0, Replay::ThisBuild().find(" (")));
    EXPECT_TRUE(Replay::KnownBuild(Replay::ThisBuild()));
    const std::string native = version + " (g++ 12.2.0, x86_64)";
    const std::string web = version + " (clang 14.0.6 , wasm32-emscripten)";
    EXPECT_TRUE(Replay::ThisBuild() == native || Replay::ThisBuild() == web)
        << Replay::ThisBuild()
        << " is no sibling: pass the ReplayAgreement tests on it, then add it to the siblings";
    EXPECT_TRUE(Replay::KnownBuild(native));
    EXPECT_TRUE(Replay::KnownBuild(web));
    for (const std::string& other : std::vector<std::string>{
             "orbfling 0.0 (g++ 12.2.0, x86_64)",
             "orbfling 0.0 (clang 14.0.6 , wasm32-emscripten)",
             version + " (g++ 13.1.0, x86_64)",
             version + " (g++ 12.2.0, aarch64)",
             version + " (clang 15.0.7 , wasm32-emscripten)",
             version + " (g++ 12.2.0, x86_64) ",
             "",
         })
        EXPECT_FALSE(Replay::KnownBuild(other)) << other;

    // And the verifier says so for a run of another build, but plays a sibling's.
    Replay r = Decoded(HonestRun().bytes);
    ReplayVerifier verifier(SharedContentPtr());
    r.build = Replay::ThisBuild() == native ? web : native;
    EXPECT_TRUE(verifier.Verify({r.Encode(), HonestRun().level, false}).verified);
    r.build = version + " (g++ 13.1.0, x86_64)";
    const VerifyResult refused = verifier.Verify({r.Encode(), HonestRun().level, false});
    EXPECT_FALSE(refused.verified);
    EXPECT_NE(refused.reason.find("unknown build"), std::string::npos) << refused.reason;
}
